/*
 * Checks how replyWithData() turns a JSON reply into post records, and how far the damage of a bad
 * value spreads. An unreadable reply gives null, an element that is no post is dropped from an
 * otherwise good reply, and a field of the wrong type leaves just that field empty, false or zero.
 * The single-field cases go through onlyPost(), which wraps a fragment in a minimal reply. The
 * fixture fixes the device's time zone for each test, since dates in a reply name none, and a log
 * capture is used where the logged lines are part of the result.
 */
#include "plugin/TQWPPostsReply.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Dates are read in the device's time zone; one far from UTC and from the publisher's
// shows that it is the device's that counts.
class PostsReply : public testing::Test {
protected:
    void SetUp() override
    {
        // Starts from a copy of the saved profile, so the time zone is the one setting that
        // differs from the machine's own.
        auto profile = _saved;
        profile.timeZoneIdentifier = "America/New_York";
        foundation::DeviceProfile::setCurrent(profile);
    }
    void TearDown() override { foundation::DeviceProfile::setCurrent(_saved); }

    // The one post of a reply whose only post has these fields besides its "post_id".
    static std::shared_ptr<TQWPPost> onlyPost(const std::string& fields)
    {
        // The comma is added only when there are fields. With an empty fragment the post is
        // {"post_id": "7"}, and a trailing comma would make the whole reply invalid JSON.
        auto reply = TQWPPostsReply::replyWithData(
            R"({"post-count": 1, "posts": [{"post_id": "7")" + (fields.empty() ? "" : ", " + fields) + "}]}");
        // Gives null instead of asserting, because a fatal gtest assertion can only be used in a
        // function returning void. The caller asserts on the result.
        if (!reply || reply->posts().size() != 1)
            return nullptr;
        return reply->posts().front();
    }

private:
    // Initialised when the fixture is constructed, so it holds the profile from before SetUp()
    // replaced it.
    foundation::DeviceProfile _saved = foundation::DeviceProfile::current();
};

// Names the zone itself instead of using the current calendar. If the expected date came from the
// same device setting as the parsed one, both could be wrong in the same way and still agree.
std::optional<foundation::Date> newYorkTime(int year, int month, int day, int hour, int minute)
{
    auto zone = foundation::TimeZone::named("America/New_York");
    return foundation::Calendar(*zone).dateFromComponents({year, month, day, hour, minute, 0, 0});
}

} // namespace

TEST_F(PostsReply, ReadsEveryFieldOfAPost)
{
    auto reply = TQWPPostsReply::replyWithData(R"({
        "post-count": "40",
        "posts": [{
            "post_id": "1201", "title": "Titolo", "date": "2013-05-07 08:30:00", "sticky": false,
            "permalink": "http://site.example/2013/05/titolo/", "comments-count": 12,
            "author": {"author_id": "3", "name": "Anna"}, "post_description": "Desc",
            "excerpt": "<p>Ex</p>", "content": "<p>Body</p>",
            "images": [
                {"full": "http://site.example/a.jpg", "thumb": {"url": "http://site.example/a-t.jpg"},
                 "big-thumb": {"url": "http://site.example/a-b.jpg"}},
                {"full": "http://site.example/b.jpg"}
            ],
            "videos": ["dQw4w9WgXcQ"],
            "categories": [{"cat_id": "5", "name": "Sport", "slug": "sport"}, null, {"cat_id": "6"}]
        }]
    })");
    ASSERT_TRUE(reply);
    // The count is the site's total, not the size of this reply: 40 here against a single post. It
    // also arrives as a string and is still read as a number.
    EXPECT_EQ(reply->postCount(), 40u);
    ASSERT_EQ(reply->posts().size(), 1u);
    const auto& post = *reply->posts().front();
    EXPECT_EQ(post.postID(), "1201");
    EXPECT_EQ(post.title(), "Titolo");
    // The reply's 08:30 is taken as New York time, which is 12:30 UTC on that day because of
    // daylight saving time.
    EXPECT_EQ(post.pubDate(), newYorkTime(2013, 5, 7, 8, 30));
    EXPECT_FALSE(post.sticky());
    EXPECT_EQ(post.permalink(), "http://site.example/2013/05/titolo/");
    EXPECT_EQ(post.commentsCount(), 12u);
    ASSERT_TRUE(post.author());
    EXPECT_EQ(post.author()->authorID(), "3");
    EXPECT_EQ(post.authorName(), "Anna");
    // The reply's author has no avatar, and a missing field stays unset and does not become an
    // empty string.
    EXPECT_FALSE(post.author()->avatarURLString());
    EXPECT_EQ(post.desc(), "Desc");
    EXPECT_EQ(post.excerpt(), "<p>Ex</p>");
    EXPECT_EQ(post.content(), "<p>Body</p>");

    // Images first, then videos, each in reply order.
    ASSERT_EQ(post.medias().size(), 3u);
    ASSERT_EQ(post.images().size(), 2u);
    ASSERT_EQ(post.videos().size(), 1u);
    // These compare pointers: images() and videos() hand out the same records as medias(), not
    // copies.
    EXPECT_EQ(post.medias()[0], post.images()[0]);
    EXPECT_EQ(post.medias()[1], post.images()[1]);
    EXPECT_EQ(post.medias()[2], post.videos()[0]);
    EXPECT_EQ(post.mainImage(), post.images()[0]);
    EXPECT_EQ(post.mainVideo(), post.videos()[0]);
    const auto& image = *post.images()[0];
    EXPECT_TRUE(image.isImage());
    EXPECT_EQ(image.fullMediaURLString(), "http://site.example/a.jpg");
    // The two smaller sizes come from the "url" inside an object, whereas "full" is the address
    // itself.
    EXPECT_EQ(image.thumbMediaURLString(), "http://site.example/a-t.jpg");
    EXPECT_EQ(image.bigThumbMediaURLString(), "http://site.example/a-b.jpg");
    EXPECT_FALSE(post.images()[1]->thumbMediaURLString());
    const auto& video = *post.videos()[0];
    EXPECT_TRUE(video.isVideo());
    EXPECT_EQ(video.youtubeCode(), "dQw4w9WgXcQ");
    // The reply carries only the code; the page address is built from it.
    EXPECT_EQ(video.fullMediaURLString(), "http://www.youtube.com/v/dQw4w9WgXcQ");
    ASSERT_TRUE(post.mainVideoURL());
    EXPECT_EQ(post.mainVideoURL()->absoluteString(), "http://www.youtube.com/v/dQw4w9WgXcQ");
    ASSERT_TRUE(post.mainImageURL());
    EXPECT_EQ(post.mainImageURL()->absoluteString(), "http://site.example/a.jpg");

    // Three elements were sent and the null one is skipped, leaving two without a gap.
    ASSERT_EQ(post.categories().size(), 2u);
    EXPECT_EQ(post.categories()[0]->categoryID(), "5");
    EXPECT_EQ(post.categories()[0]->name(), "Sport");
    EXPECT_EQ(post.categories()[0]->slug(), "sport");
    // A category in a post carries no number of posts, so the count stays at zero.
    EXPECT_EQ(post.categories()[0]->postCount(), 0u);
    EXPECT_EQ(post.categories()[1]->categoryID(), "6");
    EXPECT_FALSE(post.categories()[1]->slug());
}

// Each case is one post's fields (besides "post_id") and what the record must then hold.
TEST_F(PostsReply, ReadsTheEdgeCasesOfThePostFormat)
{
    using Check = std::function<void(const TQWPPost&)>;
    // The fragment is spliced into the JSON right after "post_id", so it must be one or more
    // complete members without a leading comma.
    struct Case { const char* fields; Check check; };
    // The rules behind the less obvious rows: "comments-count" is read from a number or boolean
    // but not from a string, unlike "post-count". Fractions are cut, so 12.9 gives 12, negatives
    // give 0, and 99999999999 stops at 4294967295, where wrapping round would give 1215752191. An
    // empty description stays an empty string, while null or a missing one is unset. The date must
    // have exactly the form with a blank between day and time; 1367929800 is the same moment as a
    // number and is still refused.
    const Case cases[] = {
        // An image without a file comes as "full": false and is no image at all.
        {R"("images": [{"full": false, "thumb": {"url": "http://s/t.jpg"}}, {"full": 0}, {}])",
            [](const TQWPPost& p) { EXPECT_TRUE(p.medias().empty()); EXPECT_FALSE(p.hasMainImage()); }},
        // A null "full" still gives an image, and it is the main one, without a URL.
        {R"("images": [{"full": null, "thumb": {"url": "http://s/t.jpg"}}, {"full": "http://s/2.jpg"}])",
            [](const TQWPPost& p) {
                // A failed assertion here leaves only the lambda, so the remaining cases still
                // run; it also guards the index below.
                ASSERT_EQ(p.images().size(), 2u);
                EXPECT_EQ(p.mainImage(), p.images()[0]);
                // The image without a full address keeps its thumbnail, so it is a usable record
                // even though the post has no main image URL.
                EXPECT_EQ(p.mainImage()->thumbMediaURLString(), "http://s/t.jpg");
                EXPECT_FALSE(p.mainImageURL());
            }},
        {R"("images": [{"full": {"a": 1}}, {"full": []}])",
            [](const TQWPPost& p) { EXPECT_EQ(p.images().size(), 2u); EXPECT_FALSE(p.images()[0]->fullMediaURLString()); }},
        {R"("images": [{"full": "http://s/a.jpg", "thumb": "http://s/t.jpg", "big-thumb": {"url": 3}}])",
            [](const TQWPPost& p) {
                // A bare string as "thumb" and a number as "url" are both ignored, and neither
                // costs the image its place.
                ASSERT_EQ(p.images().size(), 1u);
                EXPECT_FALSE(p.images()[0]->thumbMediaURLString());
                EXPECT_FALSE(p.images()[0]->bigThumbMediaURLString());
            }},
        {R"("comments-count": "12")", [](const TQWPPost& p) { EXPECT_EQ(p.commentsCount(), 0u); }},
        {R"("comments-count": 12)", [](const TQWPPost& p) { EXPECT_EQ(p.commentsCount(), 12u); }},
        {R"("comments-count": 12.9)", [](const TQWPPost& p) { EXPECT_EQ(p.commentsCount(), 12u); }},
        {R"("comments-count": true)", [](const TQWPPost& p) { EXPECT_EQ(p.commentsCount(), 1u); }},
        {R"("comments-count": -3)", [](const TQWPPost& p) { EXPECT_EQ(p.commentsCount(), 0u); }},
        {R"("comments-count": 99999999999)", [](const TQWPPost& p) { EXPECT_EQ(p.commentsCount(), 4294967295u); }},
        {R"("comments-count": null)", [](const TQWPPost& p) { EXPECT_EQ(p.commentsCount(), 0u); }},
        {R"("post_description": null)", [](const TQWPPost& p) { EXPECT_FALSE(p.desc()); }},
        {"", [](const TQWPPost& p) { EXPECT_FALSE(p.desc()); }},
        {R"("post_description": "")", [](const TQWPPost& p) { EXPECT_EQ(p.desc(), ""); }},
        {R"("sticky": "1")", [](const TQWPPost& p) { EXPECT_TRUE(p.sticky()); }},
        {R"("sticky": 1)", [](const TQWPPost& p) { EXPECT_TRUE(p.sticky()); }},
        {R"("sticky": true)", [](const TQWPPost& p) { EXPECT_TRUE(p.sticky()); }},
        {R"("sticky": "yes")", [](const TQWPPost& p) { EXPECT_TRUE(p.sticky()); }},
        {R"("sticky": "0")", [](const TQWPPost& p) { EXPECT_FALSE(p.sticky()); }},
        {R"("sticky": 0)", [](const TQWPPost& p) { EXPECT_FALSE(p.sticky()); }},
        {R"("sticky": false)", [](const TQWPPost& p) { EXPECT_FALSE(p.sticky()); }},
        {"", [](const TQWPPost& p) { EXPECT_FALSE(p.sticky()); }},
        {R"("sticky": [1])", [](const TQWPPost& p) { EXPECT_FALSE(p.sticky()); }},
        {R"("date": "2013-05-07 08:30:00")",
            [](const TQWPPost& p) { EXPECT_EQ(p.pubDate(), newYorkTime(2013, 5, 7, 8, 30)); }},
        {R"("date": "2013-05-07T08:30:00")", [](const TQWPPost& p) { EXPECT_FALSE(p.pubDate()); }},
        {R"("date": "2013-05-07")", [](const TQWPPost& p) { EXPECT_FALSE(p.pubDate()); }},
        {R"("date": 1367929800)", [](const TQWPPost& p) { EXPECT_FALSE(p.pubDate()); }},
        // No "author" still gives an author record, with nothing in it.
        {"", [](const TQWPPost& p) {
            ASSERT_TRUE(p.author());
            EXPECT_FALSE(p.author()->authorID());
            EXPECT_FALSE(p.authorName());
        }},
        // Values of types the format does not have are skipped, never fatal.
        {R"("author": ["Anna"], "title": 5, "content": {"html": "x"}, "permalink": null)",
            [](const TQWPPost& p) {
                // An array in place of the author object has the same result as no author at all:
                // a record with nothing in it.
                ASSERT_TRUE(p.author());
                EXPECT_FALSE(p.authorName());
                EXPECT_FALSE(p.title());
                EXPECT_FALSE(p.content());
                EXPECT_FALSE(p.permalink());
            }},
        {R"("author": {"author_id": 3, "name": "Anna"})",
            [](const TQWPPost& p) { EXPECT_FALSE(p.author()->authorID()); EXPECT_EQ(p.authorName(), "Anna"); }},
        {R"("images": "http://s/a.jpg", "videos": {"a": "b"}, "categories": "sport")",
            [](const TQWPPost& p) { EXPECT_TRUE(p.medias().empty()); EXPECT_TRUE(p.categories().empty()); }},
        {R"("images": [null, 1, "x", [], {"full": "http://s/a.jpg"}], "videos": [null, 3, ["x"], "abc"],
            "categories": [null, "sport", 4, {"slug": "news"}])",
            [](const TQWPPost& p) {
                // Of five image elements only the object with a file counts, and of four video
                // elements only the string. The image comes first, so index 1 is the video.
                ASSERT_EQ(p.medias().size(), 2u);
                EXPECT_TRUE(p.medias()[0]->isImage());
                EXPECT_EQ(p.medias()[1]->youtubeCode(), "abc");
                // A category only has to be an object: this one has no "cat_id" and is kept,
                // whereas a post without its key is dropped.
                ASSERT_EQ(p.categories().size(), 1u);
                EXPECT_EQ(p.categories()[0]->slug(), "news");
            }},
    };
    for (const auto& c : cases) {
        // Puts the JSON fragment into failure messages raised inside the check, which has no other
        // way to say which case it belongs to.
        SCOPED_TRACE(c.fields);
        auto post = onlyPost(c.fields);
        ASSERT_TRUE(post);
        c.check(*post);
    }
}

TEST_F(PostsReply, ReadsThePostCountAsANonNegativeNumber)
{
    // The count is raw JSON text, so 40 is a number and "\"40\"" is a string holding one.
    struct Case { const char* count; uint32_t expected; };
    // Strings are accepted, with leading blanks skipped. A fraction is cut, a value above the
    // range stops at 4294967295, and whatever holds no number gives 0. None of these makes the
    // reply unreadable.
    const Case cases[] = {
        {"40", 40}, {"\"40\"", 40}, {"\"  40\"", 40}, {"40.7", 40}, {"0", 0},
        // A negative count would make the list ask for further pages for ever.
        {"-5", 0}, {"\"-5\"", 0},
        {"99999999999", 4294967295u}, {"\"abc\"", 0}, {"null", 0}, {"[40]", 0}, {"{}", 0},
    };
    for (const auto& c : cases) {
        // The empty "posts" array is needed: a reply without it is refused as a whole, and there
        // would be no count to look at.
        auto reply = TQWPPostsReply::replyWithData(std::string(R"({"posts": [], "post-count": )") + c.count + "}");
        ASSERT_TRUE(reply) << c.count;
        EXPECT_EQ(reply->postCount(), c.expected) << c.count;
    }
}

// "post-count" may be missing, but "posts" must be there. An empty array gives a reply with no
// posts, which differs from the null given for an unreadable one.
TEST_F(PostsReply, AReplyWithOnlyAnEmptyPostsArrayIsReadable)
{
    auto reply = TQWPPostsReply::replyWithData(R"({"posts": []})");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->postCount(), 0u);
    EXPECT_TRUE(reply->posts().empty());
}

TEST_F(PostsReply, KeepsPostsInReplyOrderAndSkipsElementsThatAreNoPosts)
{
    // The capture has to exist before the reply is read, or the lines about skipped posts would be
    // missed.
    foundation::LogCapture log;
    auto reply = TQWPPostsReply::replyWithData(R"({"posts": [
        {"post_id": "3"}, null, 17, "post", [], {"title": "keyless"}, {"post_id": 4, "title": "numeric key"},
        {"post_id": "1"}
    ]})");
    ASSERT_TRUE(reply);
    // Two of eight elements are left. The numeric key 4 is not turned into "4"; that post is
    // skipped like the one without a key.
    ASSERT_EQ(reply->posts().size(), 2u);
    EXPECT_EQ(reply->posts()[0]->postID(), "3");
    EXPECT_EQ(reply->posts()[1]->postID(), "1");
    // A post without a key would be stored anew at every refresh.
    auto lines = log.lines();
    // Two objects lack a usable key, so two lines name "post_id"; the null, number, string and
    // array elements must not add to that count.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                  [](const std::string& line) { return line.find("post_id") != std::string::npos; }),
        2);
}

TEST_F(PostsReply, UnreadableRepliesGiveNothing)
{
    // The flag separates text the JSON reader itself rejects from valid JSON of the wrong shape.
    struct Case { std::string body; bool logsReaderError; };
    // The first five bodies fail in the reader: empty text, HTML, a cut-off array, a 0xFF byte
    // that is not valid UTF-8, and arrays nested 40 deep, whose brackets all match, so depth is
    // what gets them refused. The other five parse, but none is an object with a "posts" array at
    // the top level.
    const Case cases[] = {
        {"", true},
        {"<html><body>500 Internal Server Error</body></html>", true},
        {R"({"posts": [)", true},
        {"{\"posts\": [], \"x\": \"\xff\"}", true},
        {std::string(R"({"posts": [)") + std::string(40, '[') + std::string(40, ']') + "]}", true},
        {R"({"post-count": 3})", false},
        {R"({"posts": null})", false},
        {R"({"posts": {"post_id": "1"}})", false},
        {R"([{"posts": []}])", false},
        {R"("posts")", false},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so that an error logged by one body can't be counted for
        // the next.
        foundation::LogCapture log;
        EXPECT_FALSE(TQWPPostsReply::replyWithData(c.body)) << c.body;
        // Checked both ways: a reply of the wrong shape must also not log a line with "error: ".
        EXPECT_EQ(log.contains("error: "), c.logsReaderError) << c.body;
    }
}
