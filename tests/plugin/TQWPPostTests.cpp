/*
 * Checks the in-memory post, category and media records: how a post sorts added media into images
 * and videos and keeps its main ones, how addresses are built and escaped, and how a publication
 * date becomes text. Records are built directly, with no reply to parse. The date tests depend on
 * shared state, so their fixture sets the device profile, main bundle and clock before each test.
 * The YouTube hosts are shared static state too, and the test that changes them puts them back
 * itself.
 */
#include "plugin/TQWPPost.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DeviceProfile.h"
#include "tests/support/ManualClockFixture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

// Sets only the full URL and leaves the type at its default, which the post counts as an image.
// With nullopt the result is an image without an address.
std::shared_ptr<TQWPMedia> imageWithURL(std::optional<std::string> url)
{
    auto image = std::make_shared<TQWPMedia>();
    image->setFullMediaURLString(std::move(url));
    return image;
}

} // namespace

TEST(TQWPPost, FirstImageAndFirstVideoAddedAreTheMainOnes)
{
    TQWPPost post;
    auto image1 = imageWithURL("http://s/1.jpg");
    auto video = TQWPMedia::videoWithYouTubeCode("abc");
    auto image2 = imageWithURL("http://s/2.jpg");
    auto other = std::make_shared<TQWPMedia>();
    // Type 7 is neither image nor video, so this record must show up in medias() but in neither of
    // the filtered lists.
    other->setMediaType(7);
    post.addMedia(image1);
    post.addMedia(video);
    post.addMedia(image2);
    post.addMedia(other);
    post.addMedia(nullptr);

    // The vectors compare shared pointers, so this checks identity and insertion order. Four
    // entries after five calls show that the null one was ignored.
    EXPECT_EQ(post.medias(), (std::vector{image1, video, image2, other}));
    EXPECT_EQ(post.images(), (std::vector{image1, image2}));
    EXPECT_EQ(post.videos(), (std::vector{video}));
    EXPECT_EQ(post.mainImage(), image1);
    EXPECT_EQ(post.mainVideo(), video);

    // Removing a media leaves the main ones as they were.
    post.removeMedia(image1);
    // The main video is now in no list and the post still has it, so the main media are kept apart
    // from the lists and are not looked up in them.
    post.removeMedia(video);
    EXPECT_EQ(post.medias(), (std::vector{image2, other}));
    EXPECT_EQ(post.images(), (std::vector{image2}));
    EXPECT_TRUE(post.videos().empty());
    EXPECT_EQ(post.mainImage(), image1);
    EXPECT_TRUE(post.hasMainVideo());
}

// The site writes image URLs as its editors typed them: blanks and accents are escaped,
// escapes already there are kept, not escaped a second time.
TEST(TQWPPost, MainMediaURLsAreEscapedOnceAndTheMediaURLsNotAtAll)
{
    // In "100%.jpg" the percent sign is not followed by two hex digits, so it becomes %25, while
    // %C3%B9 is a valid escape and stays.
    struct Case { std::optional<std::string> full; std::optional<std::string> mainURL; };
    const Case cases[] = {
        {"http://s/a.jpg", "http://s/a.jpg"},
        {"http://s/foto estate.jpg", "http://s/foto%20estate.jpg"},
        {"http://s/caff\xc3\xa8.jpg", "http://s/caff%C3%A8.jpg"},
        {"http://s/gi%C3%B9%20x.jpg", "http://s/gi%C3%B9%20x.jpg"},
        {"http://s/100%.jpg", "http://s/100%25.jpg"},
        {std::nullopt, std::nullopt},
    };
    // Each case needs its own post: the first image added stays the main one, so a shared post
    // would keep answering with the first URL.
    for (const auto& c : cases) {
        TQWPPost post;
        post.addMedia(imageWithURL(c.full));
        auto url = post.mainImageURL();
        EXPECT_EQ(url ? std::optional(url->absoluteString()) : std::nullopt, c.mainURL) << c.full.value_or("(null)");
    }

    TQWPPost post;
    post.addMedia(imageWithURL("http://s/foto estate.jpg"));
    post.addMedia(TQWPMedia::videoWithYouTubeCode("a b"));
    // The media's own URL is built from the raw text, and the blank in it makes that fail, though
    // the post can build one from the same text.
    EXPECT_FALSE(post.mainImage()->imageURL());
    ASSERT_TRUE(post.mainVideoURL());
    // The blank in the code must come out as %20; escaping it a second time would give a%2520b.
    EXPECT_EQ(post.mainVideoURL()->absoluteString(), "http://www.youtube.com/v/a%20b");
    EXPECT_FALSE(TQWPPost().mainImageURL());
    EXPECT_FALSE(TQWPPost().mainVideoURL());
}

TEST(TQWPPost, CategoriesAreRemovedWithEveryOccurrence)
{
    TQWPPost post;
    auto sport = std::make_shared<TQWPCategory>();
    auto news = std::make_shared<TQWPCategory>();
    post.addCategory(sport);
    post.addCategory(news);
    // The list is now sport, news, sport, so one removal has to clear two places.
    post.addCategory(sport);
    post.removeCategory(sport);
    EXPECT_EQ(post.categories(), (std::vector{news}));
}

TEST(TQWPCategory, ListsItsPostsWithoutKeepingThemAlive)
{
    TQWPCategory category;
    auto kept = std::make_shared<TQWPPost>();
    auto dropped = std::make_shared<TQWPPost>();
    category.addPost(kept);
    category.addPost(dropped);
    category.addPost(kept);
    // This was the last strong reference the test held. Had the category kept one of its own, the
    // post would still be listed below.
    dropped.reset();
    // Adding the same post twice lists it twice, and a single removePost then drops both entries.
    EXPECT_EQ(category.posts(), (std::vector{kept, kept}));
    category.removePost(kept);
    EXPECT_TRUE(category.posts().empty());
}

// A code from the site never makes the still image or the video page another path, query
// or fragment of YouTube's.
TEST(TQWPMedia, AYouTubeCodeStaysOnePathSegmentOfTheStillImageAndTheVideoPage)
{
    auto video = TQWPMedia::videoWithYouTubeCode("../x?y#z");
    ASSERT_TRUE(video->previewImageURL());
    EXPECT_EQ(video->previewImageURL()->absoluteString(), "http://img.youtube.com/vi/..%2Fx%3Fy%23z/0.jpg");
    EXPECT_EQ(video->fullMediaURLString(), "http://www.youtube.com/v/..%2Fx%3Fy%23z");
    ASSERT_TRUE(video->videoURL());
    // The path is compared in its escaped form: a decoded slash would split the segment, and a
    // bare question mark would start a query.
    EXPECT_EQ(video->videoURL()->path(), "/v/..%2Fx%3Fy%23z");
    EXPECT_EQ(video->videoURL()->query(), std::nullopt);

    TQWPPost post;
    post.addMedia(video);
    ASSERT_TRUE(post.mainVideoURL());
    EXPECT_EQ(post.mainVideoURL()->absoluteString(), "http://www.youtube.com/v/..%2Fx%3Fy%23z");

    // Here the dots are the whole segment, so they are escaped as well; in the code above they
    // only begin a longer segment and stay as they are.
    auto dots = TQWPMedia::videoWithYouTubeCode("..");
    ASSERT_TRUE(dots->previewImageURL());
    EXPECT_EQ(dots->previewImageURL()->absoluteString(), "http://img.youtube.com/vi/%2E%2E/0.jpg");
    EXPECT_EQ(dots->fullMediaURLString(), "http://www.youtube.com/v/%2E%2E");
}

TEST(TQWPMedia, VideosHaveTheirPageAndStillImageOnYouTubesHosts)
{
    auto video = TQWPMedia::videoWithYouTubeCode("dQw4w9WgXcQ");
    EXPECT_TRUE(video->isVideo());
    EXPECT_FALSE(video->isImage());
    ASSERT_TRUE(video->videoURL());
    EXPECT_EQ(video->videoURL()->absoluteString(), "http://www.youtube.com/v/dQw4w9WgXcQ");
    ASSERT_TRUE(video->previewImageURL());
    EXPECT_EQ(video->previewImageURL()->absoluteString(), "http://img.youtube.com/vi/dQw4w9WgXcQ/0.jpg");
    EXPECT_FALSE(imageWithURL("http://s/a.jpg")->previewImageURL());

    // The hosts apply to the whole class, so they are put back before the checks, where a failure
    // can't leave them changed for later tests.
    TQWPMedia::setYouTubeHosts("127.0.0.1:8081", "127.0.0.1:8082");
    auto local = TQWPMedia::videoWithYouTubeCode("x1");
    TQWPMedia::setYouTubeHosts("www.youtube.com", "img.youtube.com");
    EXPECT_EQ(local->fullMediaURLString(), "http://127.0.0.1:8081/v/x1");
    // The still image follows the host setting at the time it is asked for.
    EXPECT_EQ(local->previewImageURL()->absoluteString(), "http://img.youtube.com/vi/x1/0.jpg");
}

TEST(TQWPMedia, DescribesItselfWithItsURLs)
{
    auto image = imageWithURL("http://s/a.jpg");
    auto text = image->description();
    // The address after 0x differs between runs, so only the prefix is compared and the rest is
    // searched for.
    EXPECT_TRUE(text.starts_with("TQWPMedia: 0x")) << text;
    EXPECT_NE(text.find("\nfull: http://s/a.jpg\nthumb: (null)\n"), std::string::npos) << text;
}

namespace {

// Pins what the text depends on: locale, language, time zone, current time and translations. The
// main bundle is a temporary folder with nothing put in it, so no translation is found.
class LocalizedDate : public testing_support::ManualClockFixture {
protected:
    void SetUp() override
    {
        auto profile = _savedProfile;
        profile.localeIdentifier = "en_US";
        profile.preferredLanguages = {"en"};
        profile.timeZoneIdentifier = "Europe/Rome";
        // The profile must be current before the clock is set below, because the calendar takes
        // its time zone from it.
        foundation::DeviceProfile::setCurrent(profile);
        foundation::Bundle::setMain(std::make_shared<foundation::Bundle>(_bundle.path()));
        // 2013-05-07 10:00 in Rome.
        clock().setNow(*foundation::Calendar::current().dateFromComponents({2013, 5, 7, 10, 0, 0, 0}));
    }
    void TearDown() override { foundation::DeviceProfile::setCurrent(_savedProfile); }

    static std::optional<std::string> textFor(int year, int month, int day, int hour, int minute)
    {
        TQWPPost post;
        post.setPubDate(foundation::Calendar::current().dateFromComponents({year, month, day, hour, minute, 0, 0}));
        return post.localizedDateString();
    }

private:
    // Read while the fixture is constructed, before SetUp() changes the profile.
    foundation::DeviceProfile _savedProfile = foundation::DeviceProfile::current();
    testing_support::TemporaryFolder _bundle;
};

} // namespace

TEST_F(LocalizedDate, SaysTheTimeTodayYesterdayAndTheDateBefore)
{
    EXPECT_EQ(textFor(2013, 5, 7, 8, 30), "08:30");
    // Later than the clock's 10:00 and still shown as a time: the calendar day decides, not the
    // time elapsed.
    EXPECT_EQ(textFor(2013, 5, 7, 23, 59), "23:59");
    // Without a translation the key is the pattern.
    EXPECT_EQ(textFor(2013, 5, 6, 0, 5), "Ieri 00:05");
    EXPECT_EQ(textFor(2013, 5, 5, 22, 0), "Sunday 5 May 2013");
    // Same day and month one year earlier, so the year has to be compared too.
    EXPECT_EQ(textFor(2012, 5, 7, 8, 30), "Monday 7 May 2012");
    EXPECT_FALSE(TQWPPost().localizedDateString());
}

// Rome's clocks go forward on 31 March 2013 (a 23-hour day) and back on 27 October (25 hours).
TEST_F(LocalizedDate, YesterdayIsTheCalendarDayBeforeAlsoWhenTheClocksChange)
{
    auto at = [](int month, int day, int hour, int minute) {
        return *foundation::Calendar::current().dateFromComponents({2013, month, day, hour, minute, 0, 0});
    };
    // Going back a fixed 24 hours from here gives 23:30 on 30 March, which would wrongly turn
    // 23:45 on that day into yesterday.
    clock().setNow(at(4, 1, 0, 30));
    EXPECT_EQ(textFor(2013, 3, 31, 10, 0), "Ieri 10:00");
    EXPECT_EQ(textFor(2013, 3, 30, 23, 45), "Saturday 30 Mar 2013");
    // Going back 24 hours from here gives 00:30 on the same 27 October, so a fixed step would not
    // reach the day before.
    clock().setNow(at(10, 27, 23, 30));
    EXPECT_EQ(textFor(2013, 10, 26, 20, 0), "Ieri 20:00");
    EXPECT_EQ(textFor(2013, 10, 27, 0, 45), "00:45");
}
