/*
 * Checks the values an article and its media derive from their stored fields, such as the date
 * text, the article URL, the comments tag and the preview picture. Except for the menu test, the
 * tests insert bare objects straight into the context, set the fields in question and read the
 * result. The fixture supplies the clock, device and bundle settings those results depend on,
 * while the YouTube hosts are process-wide and must be put back by the test that changes them.
 */
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "plugin/TQWPMedia.h"
#include "store/Article.h"
#include "store/ArticleMedia.h"
#include "tests/store/ArticleStoreFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using foundation::Date;
using store_testing::post;
using store_testing::video;

class ArticleTest : public store_testing::ArticleStoreFixture {
protected:
    // A time of day in Rome.
    static Date rome(int year, int month, int day, int hour, int minute)
    {
        foundation::Calendar calendar(*foundation::TimeZone::named("Europe/Rome"));
        return *calendar.dateFromComponents({.year = year, .month = month, .day = day, .hour = hour, .minute = minute});
    }

    // Inserts the article directly, not through the upsert of a post, so a test has to set any
    // other field it needs.
    std::shared_ptr<Article> article(const std::optional<Date>& pubDate = std::nullopt)
    {
        auto stored = context()->insertObject<Article>(Article::entityName);
        stored->setPubDate(pubDate);
        return stored;
    }
};

// Yesterday is the calendar day before today: Rome's clocks go forward on 31 March 2030 (a
// 23-hour day) and back on 27 October (25 hours).
TEST_F(ArticleTest, DateTextIsRelativeToTodayAroundMidnightNewYearAndClockChanges)
{
    struct Case {
        Date now;
        Date published;
        const char* expected;
    };
    // Calendar days decide, not elapsed hours. From 30 March 23:45 to 1 April 00:30 is just 23 h
    // 45 min, yet it spans two date changes and gives the full date. From 27 October 00:15 to 28
    // October 00:30 is 25 h 15 min and still counts as yesterday. A time on the day after now, as
    // in the case at 14 March 23:59, also gets the full date.
    const Case cases[] = {
        {rome(2030, 3, 15, 12, 0), rome(2030, 3, 15, 0, 10), "00:10"},
        {rome(2030, 3, 15, 12, 0), rome(2030, 3, 14, 23, 50), "Yesterday 23:50"},
        {rome(2030, 3, 15, 12, 0), rome(2030, 3, 13, 23, 50), "Wednesday 13 Mar 2030"},
        {rome(2030, 3, 15, 0, 5), rome(2030, 3, 14, 23, 55), "Yesterday 23:55"},
        {rome(2030, 3, 15, 0, 5), rome(2030, 3, 15, 0, 1), "00:01"},
        {rome(2030, 3, 14, 23, 59), rome(2030, 3, 15, 0, 1), "Friday 15 Mar 2030"},
        {rome(2030, 1, 1, 0, 30), rome(2029, 12, 31, 23, 50), "Yesterday 23:50"},
        // The last day of 2029 lies in the first week of 2030; the text shows the day's year.
        {rome(2030, 1, 2, 9, 0), rome(2029, 12, 31, 10, 0), "Monday 31 Dec 2029"},
        {rome(2030, 1, 9, 9, 0), rome(2029, 12, 30, 10, 0), "Sunday 30 Dec 2029"},
        {rome(2030, 4, 1, 0, 30), rome(2030, 3, 31, 10, 0), "Yesterday 10:00"},
        {rome(2030, 4, 1, 0, 30), rome(2030, 3, 30, 23, 45), "Saturday 30 Mar 2030"},
        {rome(2030, 3, 31, 23, 30), rome(2030, 3, 30, 23, 45), "Yesterday 23:45"},
        {rome(2030, 10, 27, 23, 30), rome(2030, 10, 26, 20, 0), "Yesterday 20:00"},
        {rome(2030, 10, 27, 23, 30), rome(2030, 10, 27, 0, 45), "00:45"},
        {rome(2030, 10, 28, 0, 30), rome(2030, 10, 27, 0, 15), "Yesterday 00:15"},
        {rome(2030, 10, 28, 0, 30), rome(2030, 10, 26, 23, 50), "Saturday 26 Oct 2030"},
    };
    auto stored = article();
    for (const auto& c : cases) {
        // The text is worked out against the current time, so the clock moves first. One article
        // serves all cases, so a text kept from an earlier case would show up as a mismatch.
        clock().setNow(c.now);
        stored->setPubDate(c.published);
        EXPECT_EQ(stored->localizedDateString(), c.expected)
            << c.now.timeIntervalSince1970() << " " << c.published.timeIntervalSince1970();
    }
}

TEST_F(ArticleTest, DateTextUsesTheLocalizedYesterdayPatternAndTheDevicesTimeZone)
{
    // The lookup key is the date pattern itself, and the translation is again a pattern: the words
    // in single quotes are literal and HH:mm is filled in.
    writeBundle("http://site.test", "\"'Yesterday' HH:mm\" = \"'Ieri alle' HH:mm\";");
    clock().setNow(rome(2030, 3, 15, 12, 0));
    EXPECT_EQ(article(rome(2030, 3, 14, 20, 15))->localizedDateString(), "Ieri alle 20:15");

    // 00:30 in Rome is still the day before in London.
    auto device = foundation::DeviceProfile::current();
    // London is an hour behind Rome in March, so 00:30 on the 15th becomes 23:30 on the 14th,
    // while now becomes 11:00 on the 15th.
    device.timeZoneIdentifier = "Europe/London";
    setDevice(device);
    EXPECT_EQ(article(rome(2030, 3, 15, 0, 30))->localizedDateString(), "Ieri alle 23:30");
}

TEST_F(ArticleTest, ArticleWithoutDateHasAnEmptyDateText)
{
    EXPECT_EQ(article()->localizedDateString(), "");
}

TEST_F(ArticleTest, NewArticleIsNoFavouriteWithoutComments)
{
    auto stored = article();
    EXPECT_FALSE(stored->isFavourite());
    EXPECT_EQ(stored->commentCountUnsignedInteger(), 0u);
    EXPECT_FALSE(stored->menuVisible());
    EXPECT_FALSE(stored->hasVideos());
    EXPECT_EQ(stored->mainMedia(), nullptr);
    EXPECT_EQ(stored->videoPreviewImageURL(), std::nullopt);

    stored->setFavouriteWithBOOL(true);
    stored->setCommentCountUnsignedInteger(7);
    EXPECT_TRUE(stored->isFavourite());
    EXPECT_EQ(stored->commentCountUnsignedInteger(), 7u);
}

// A cell holds its article while its menu is open; the list fetches again meanwhile.
TEST_F(ArticleTest, MenuFlagStaysWithTheArticleWhileACellHoldsIt)
{
    // This pointer keeps the object alive. The lookup, the fetch and the repeated upsert below
    // must each come back with that same object for the flag to be seen.
    auto heldByCell = Article::articleWithWPPost(post("1"));
    heldByCell->setMenuVisible(true);
    context()->save();
    foundation::RunLoop::main().runPending();
    EXPECT_TRUE(Article::articleWithPostID("1")->menuVisible());
    EXPECT_TRUE(fetchAll<Article>(Article::entityName).front()->menuVisible());
    EXPECT_TRUE(Article::articleWithWPPost(post("1"))->menuVisible());

    // Once nothing shows it, the article is fetched afresh with its menu closed.
    heldByCell.reset();
    // The save above did not store the flag, so a newly fetched object starts with false.
    EXPECT_FALSE(Article::articleWithPostID("1")->menuVisible());
}

TEST_F(ArticleTest, ArticleURLHasOneSlashAfterTheRootAndAnEscapedID)
{
    struct Case {
        std::optional<std::string> root;
        std::string postID;
        std::optional<std::string> expected;
    };
    // A slash is added only where the root lacks one. The ID is percent-encoded, & to %26 and = to
    // %3D, so 4&x=1 stays one value and adds no x parameter. Without a root there is no URL.
    const Case cases[] = {
        {"http://site.test", "42", "http://site.test/?post=42"},
        {"http://site.test/", "42", "http://site.test/?post=42"},
        {"http://site.test/news/", "42", "http://site.test/news/?post=42"},
        {"http://site.test", "4&x=1", "http://site.test/?post=4%26x%3D1"},
        {std::nullopt, "42", std::nullopt},
    };
    auto stored = article();
    for (const auto& c : cases) {
        writeBundle(c.root);
        stored->setPostID(c.postID);
        EXPECT_EQ(stored->articleURLString(), c.expected) << c.root.value_or("nil") << " " << c.postID;
    }
}

TEST_F(ArticleTest, FacebookCommentsTagEscapesTheArticleURL)
{
    auto stored = article();
    stored->setUrl("http://site.test/?p=1");
    EXPECT_EQ(stored->facebookCommentsTag(),
        "<div class='fb-comments' data-href='http://site.test/?p=1' data-width='320' data-num-posts='20'></div>");
    // The attribute is enclosed in single quotes, so a raw quote in the URL would end it early; it
    // has to be escaped along with the ampersand and the angle brackets.
    stored->setUrl("http://site.test/?p=1&q='><script>x</script>");
    EXPECT_EQ(stored->facebookCommentsTag(),
        "<div class='fb-comments' data-href='http://site.test/?p=1&amp;q=&#39;&gt;&lt;script&gt;x&lt;/script&gt;' "
        "data-width='320' data-num-posts='20'></div>");
}

TEST_F(ArticleTest, PreviewPictureIsYouTubesStillOfTheVideo)
{
    TQWPMedia::setYouTubeHosts("www.youtube.com", "img.youtube.test");
    struct Case {
        std::optional<std::string> imageURL;
        std::optional<std::string> videoURL;
        std::optional<std::string> code;
        std::optional<std::string> expected;
    };
    // The code decides, not the video URL: a code alone is enough, and in the fourth case it wins
    // over the "a" in the URL. Its slashes, ? and # are encoded, so it stays one path segment
    // between vi/ and 0.jpg.
    const Case cases[] = {
        {"http://site.test/a.jpg", std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, "http://www.youtube.com/v/X", "X", "http://img.youtube.test/vi/X/0.jpg"},
        {std::nullopt, std::nullopt, "dQw4w9WgXcQ", "http://img.youtube.test/vi/dQw4w9WgXcQ/0.jpg"},
        {std::nullopt, "http://www.youtube.com/v/a", "a/../b?c#d", "http://img.youtube.test/vi/a%2F..%2Fb%3Fc%23d/0.jpg"},
        {std::nullopt, "http://www.youtube.com/v/", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        auto media = context()->insertObject<ArticleMedia>(ArticleMedia::entityName);
        media->setImageURL(c.imageURL);
        media->setVideoURL(c.videoURL);
        media->setYoutubeCode(c.code);
        auto url = media->previewImageURL();
        EXPECT_EQ(url ? std::optional(url->absoluteString()) : std::nullopt, c.expected) << c.code.value_or("nil");
    }
    // Later tests in the same process rely on the usual host: MediaHelpersGoByKindAndPosition
    // expects img.youtube.com. The checks above are EXPECTs, which let the test go on, so this
    // line is reached after a mismatch too.
    TQWPMedia::setYouTubeHosts("www.youtube.com", "img.youtube.com");
}

TEST_F(ArticleTest, MediaHelpersGoByKindAndPosition)
{
    auto stored = article();
    auto add = [&](const char* imageURL, const char* code, uint32_t position) {
        auto media = context()->insertObject<ArticleMedia>(ArticleMedia::entityName);
        if (imageURL)
            media->setImageURL(std::string(imageURL));
        if (code)
            media->setYoutubeCode(std::string(code));
        media->setPosition(position);
        stored->addMediasObject(media);
        return media;
    };
    // Items are added with positions 3, 1, 2, 0, so insertion order cannot pass for sorted order:
    // the images must come back as 1, 3 and the preview must come from position 0, the last one
    // added.
    auto laterImage = add("http://site.test/2.jpg", nullptr, 3);
    auto firstImage = add("http://site.test/1.jpg", nullptr, 1);
    EXPECT_FALSE(stored->hasVideos());
    EXPECT_EQ(stored->videoPreviewImageURL(), std::nullopt);

    add(nullptr, "late", 2);
    auto firstVideo = add(nullptr, "early", 0);
    EXPECT_TRUE(stored->hasVideos());
    EXPECT_EQ(stored->videoPreviewImageURL()->absoluteString(), "http://img.youtube.com/vi/early/0.jpg");
    EXPECT_EQ(stored->sortedImages(), (std::vector {firstImage, laterImage}));
    EXPECT_NE(stored->mainMedia(), nullptr);
    EXPECT_EQ(firstVideo->article(), stored);
}

} // namespace
