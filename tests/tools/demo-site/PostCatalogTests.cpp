/*
 * Checks the post catalog and its query parsing directly, without a server. The fixture writes a
 * posts.json, loads it with the fixed start moment and looks at the JSON that a query yields. The
 * cases cover order and paging, filters, computed dates, the reply format, and data that is partly
 * or wholly unusable.
 */
#include "tools/demo-site/PostCatalog.h"

#include "tests/support/TemporaryFolder.h"
#include "tests/tools/demo-site/DemoSiteFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using demosite::FormFields;
using demosite::PostCatalog;
using demosite::PostQuery;
using demosite_testing::fixtureStart;

class PostCatalogTest : public testing::Test {
protected:
    std::shared_ptr<const PostCatalog> loadFixture()
    {
        demosite_testing::writeFixtureData(folder.path());
        return loadFromFolder();
    }

    // Writes only posts.json, so no images folder exists for such a catalog.
    std::shared_ptr<const PostCatalog> load(const std::string& posts)
    {
        std::ofstream(folder.path() / "posts.json") << posts;
        return loadFromFolder();
    }

    // A failed load is reported here but still returns null. A function that returns a value
    // cannot use the fatal assertions, so the tests assert on the pointer before they use it.
    std::shared_ptr<const PostCatalog> loadFromFolder()
    {
        std::string error;
        auto catalog = PostCatalog::load(folder.path(), fixtureStart(), error);
        EXPECT_TRUE(catalog) << error;
        return catalog;
    }

    static std::vector<std::string> ids(const nlohmann::ordered_json& reply)
    {
        std::vector<std::string> ids;
        for (const auto& post : reply["posts"])
            ids.push_back(post["post_id"].get<std::string>());
        return ids;
    }

    testing_support::TemporaryFolder folder;
};

using Ids = std::vector<std::string>;

TEST_F(PostCatalogTest, PagesByOffsetWithStickyPostsFirstThenNewest)
{
    auto catalog = loadFixture();
    ASSERT_TRUE(catalog);
    struct Case { unsigned offset; Ids expected; };
    // An offset at or past the end, such as 7 or 100, gives an empty page and no error, and the
    // count remains 7.
    const Case cases[] = {
        {0, {"3", "6", "5"}}, {3, {"7", "4", "2"}}, {6, {"1"}}, {7, {}}, {100, {}},
    };
    for (const auto& c : cases) {
        PostQuery query;
        query.limit = 3;
        query.offset = c.offset;
        auto reply = catalog->reply(query, "http://127.0.0.1:1");
        EXPECT_EQ(ids(reply), c.expected) << "offset " << c.offset;
        EXPECT_EQ(reply["post-count"], 7) << "offset " << c.offset;
    }
}

TEST_F(PostCatalogTest, SelectsACategoryOrASearchAndCountsOnlyWhatMatches)
{
    auto catalog = loadFixture();
    ASSERT_TRUE(catalog);
    struct Case { std::optional<std::string> category, search; Ids expected; };
    // Search ignores case and looks at title, excerpt and content, with the words free to occur in
    // different places. A category and a search narrow each other: "harbour" alone finds posts 4
    // and 2, and within news only 4.
    const Case cases[] = {
        {"news", {}, {"3", "5", "7", "4", "1"}},
        {"sport", {}, {"6", "4", "2"}},
        {"weather", {}, {}},
        {{}, "REGATTA", {"2"}},
        {{}, "harbour", {"4", "2"}},          // title of one, content of the other
        {{}, "harbour  regatta", {"2"}},      // every word must occur
        {{}, "harbour weather", {}},
        {{}, "open late", {"7"}},             // excerpt
        {{}, "href", {}},                     // markup is not text
        {"news", "harbour", {"4"}},
    };
    for (const auto& c : cases) {
        PostQuery query;
        query.category = c.category;
        query.search = c.search;
        auto reply = catalog->reply(query, "http://127.0.0.1:1");
        EXPECT_EQ(ids(reply), c.expected) << c.category.value_or("-") << " / " << c.search.value_or("-");
        // The default limit of 15 exceeds the seven posts, so each reply holds all its matches and
        // the count must equal the list's length.
        EXPECT_EQ(reply["post-count"], c.expected.size());
    }
}

TEST_F(PostCatalogTest, DatesCountBackFromTheStartAndTodaysPostsLieBeforeIt)
{
    auto catalog = loadFixture();
    ASSERT_TRUE(catalog);
    auto reply = catalog->reply(PostQuery(), "http://127.0.0.1:1");
    std::map<std::string, std::string> dates;
    for (const auto& post : reply["posts"])
        dates[post["post_id"].get<std::string>()] = post["date"].get<std::string>();
    // The start day's 06:00 and 18:00 are spread over the twelve hours before noon.
    EXPECT_EQ(dates["5"], "2024-03-01 03:00:00");
    // 18:00 is three quarters of a day, and three quarters of the twelve hours up to noon is
    // 09:00. Left as it was, the post would lie after the start.
    EXPECT_EQ(dates["6"], "2024-03-01 09:00:00");
    // One day before 1 March 2024 is 29 February. Posts of earlier days keep the time given in the
    // data.
    EXPECT_EQ(dates["4"], "2024-02-29 12:00:00");
    EXPECT_EQ(dates["3"], "2024-02-28 18:00:00");
    EXPECT_EQ(dates["1"], "2024-02-27 10:00:00");
}

TEST_F(PostCatalogTest, RepliesInThePluginFormatWithPicturesOnTheSiteAddress)
{
    auto catalog = loadFixture();
    ASSERT_TRUE(catalog);
    PostQuery query;
    query.search = "regatta";
    // Only post 2 matches, so it is the first entry. It is copied out of the reply, which is a
    // temporary that ends with this statement.
    auto post = catalog->reply(query, "http://127.0.0.1:4321")["posts"][0];
    EXPECT_EQ(post["title"], "Harbour Regatta");
    EXPECT_EQ(post["sticky"], false);
    EXPECT_EQ(post["permalink"], "http://127.0.0.1:4321/?p=2");
    EXPECT_EQ(post["comments-count"], 4);
    // Ordered JSON objects compare equal only if their fields come in the same order, so this
    // checks the order in the reply as well.
    EXPECT_EQ(post["author"], nlohmann::ordered_json({{"author_id", "2"}, {"name", "Ann Example"}}));
    EXPECT_EQ(post["post_description"], "Forty boats");
    EXPECT_EQ(post["content"], "<p>Read <a href=\"x\">more</a>.</p>");
    ASSERT_EQ(post["images"].size(), 1u);
    // The thumbnails are named by adding their size to the picture's name, although the data
    // folder holds only the full picture.
    EXPECT_EQ(post["images"][0]["full"], "http://127.0.0.1:4321/wp-content/uploads/demo/regatta.png");
    EXPECT_EQ(post["images"][0]["thumb"]["url"], "http://127.0.0.1:4321/wp-content/uploads/demo/regatta-150x150.png");
    EXPECT_EQ(post["images"][0]["big-thumb"]["url"],
        "http://127.0.0.1:4321/wp-content/uploads/demo/regatta-640x440.png");
    // The reply puts the name before the slug, unlike the data file.
    EXPECT_EQ(post["categories"],
        nlohmann::ordered_json::parse(R"([{"cat_id": "4", "name": "Sport", "slug": "sport"}])"));

    // Post 5 has no description, image or comment count in the data. These become null, an empty
    // list and zero, so the fields are present in either case.
    query.search = "fog";
    auto plain = catalog->reply(query, "http://127.0.0.1:4321")["posts"][0];
    EXPECT_TRUE(plain["post_description"].is_null());
    EXPECT_EQ(plain["images"], nlohmann::ordered_json::array());
    EXPECT_EQ(plain["comments-count"], 0);
}

TEST_F(PostCatalogTest, SkipsUnusableEntriesWithAWarningAndKeepsTheRest)
{
    // The first post is usable but has faulty parts, which are dropped while the post stays. The
    // others each lack something a post cannot do without.
    auto catalog = load(R"({
      "categories": [{"cat_id": "3", "slug": "news", "name": "News"}, {"slug": "nameless"}],
      "authors": [{"author_id": "2", "name": "Ann"}],
      "posts": [
        {"post_id": "1", "day": 0, "time": "08:00:00", "author": "2", "title": "Kept",
         "categories": ["news", "gossip", 7], "image": "../posts"},
        {"post_id": "2", "day": 0, "time": "8 o'clock", "author": "2", "title": "Bad time"},
        {"post_id": "3", "day": -1, "time": "08:00:00", "author": "2", "title": "Bad day"},
        {"post_id": 4, "day": 0, "time": "08:00:00", "author": "2", "title": "Number id"},
        {"post_id": "5", "day": 0, "time": "08:00:00", "author": "9", "title": "Unknown author"},
        null, "text"
      ]
    })");
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->size(), 1u);
    auto post = catalog->reply(PostQuery(), "http://127.0.0.1:1")["posts"][0];
    EXPECT_EQ(post["title"], "Kept");
    EXPECT_EQ(post["categories"].size(), 1u);
    EXPECT_EQ(post["images"], nlohmann::ordered_json::array());
    // One for the category without an id, three for the first post (unknown category, category
    // that is no text, image name), four for the posts with a bad time, day, id or author, and two
    // for the entries that are no objects.
    EXPECT_EQ(catalog->warnings().size(), 10u);
}

TEST_F(PostCatalogTest, RefusesAFileWithoutAPostsList)
{
    // Covers text that does not parse and JSON of the wrong shape: no object, a "posts" that is no
    // list, and no "posts" at all.
    for (const char* text : { "", "not json", "[]", R"({"posts": {}})", R"({"categories": []})" }) {
        std::ofstream(folder.path() / "posts.json") << text;
        std::string error;
        EXPECT_FALSE(PostCatalog::load(folder.path(), fixtureStart(), error)) << text;
        EXPECT_NE(error.find("posts.json"), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(PostCatalog::load(folder.path() / "missing", fixtureStart(), error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST(PostQuery, ReadsTheRequestFieldsWithDefaultsForBadValues)
{
    struct Case { const char* body; unsigned limit, offset; std::optional<std::string> category, search; };
    // A number is taken whole or not at all, so "5x" gives the default and not 5. A limit of zero
    // falls back to 15, while one above 100 is cut to 100. An offset too large for the type
    // becomes 0, and a blank category or search counts as not given.
    const Case cases[] = {
        {"", 15, 0, {}, {}},
        {"limit=7&postcount=40&offset=14&search=tram+lines&nocache=x&app_version=1.0&platform=ipad",
         7, 14, {}, "tram lines"},
        {"category=news&limit=15", 15, 0, "news", {}},
        {"limit=0&offset=-1", 15, 0, {}, {}},
        {"limit=abc&offset=5x", 15, 0, {}, {}},
        {"limit=-5&offset=99999999999999", 15, 0, {}, {}},
        {"limit=1000", 100, 0, {}, {}},
        {"category=&search=%20%20", 15, 0, {}, {}},
        {"search=caf%C3%A9%26bar", 15, 0, {}, "caf\xc3\xa9&bar"},
    };
    for (const auto& c : cases) {
        PostQuery query = PostQuery::fromFields(FormFields::parse(c.body));
        EXPECT_EQ(query.limit, c.limit) << c.body;
        EXPECT_EQ(query.offset, c.offset) << c.body;
        EXPECT_EQ(query.category, c.category) << c.body;
        EXPECT_EQ(query.search, c.search) << c.body;
    }
}

} // namespace
