/*
 * Checks how a listing turns parsed posts into stored articles and groups them under day keys.
 * Replies are handed straight to parseJSONWithData, so no request is sent, and sections then fills
 * a vector of articles and returns the groups. The articles live in the shared store that the
 * fixture sets up afresh, which is why separate clients in one test meet the same objects and why
 * the stored count can be checked exactly.
 */
#include "platform/data/Context.h"
#include "store/Article.h"
#include "store/ArticleStore.h"
#include "tests/plugin/PostsClientFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using plugin_testing::numberedPosts;
using plugin_testing::PostSpec;
using plugin_testing::PostsClientTest;
using plugin_testing::replyJSON;

namespace {

class PostsClientSections : public PostsClientTest {
protected:
    static std::vector<std::string> postIDs(const std::vector<std::shared_ptr<Article>>& articles)
    {
        std::vector<std::string> ids;
        // An article without an id shows up as "?", so it fails a comparison visibly instead of
        // shortening the list.
        for (const auto& article : articles)
            ids.push_back(article->postID().value_or("?"));
        return ids;
    }

    static std::vector<std::string> keys(const TQWPPostRequest::Sections& sections)
    {
        std::vector<std::string> keys;
        // Keeps the iteration order of Sections, so comparing the result also checks that the days
        // ascend.
        for (const auto& [key, articles] : sections)
            keys.push_back(key);
        return keys;
    }

    static size_t storedArticles()
    {
        // The request names only the entity and no condition, so articles left over from
        // duplicates would be counted too.
        return ArticleStore::sharedContext()->executeFetchRequest({.entityName = Article::entityName}).size();
    }
};

// The keys are compared as strings to order the days, whatever the reader's language:
// a device in Arabic still gets Western digits and Gregorian years.
TEST_F(PostsClientSections, GroupsByDayWithTheStickyPostsFirstAndListsEachArticleOnce)
{
    auto device = foundation::DeviceProfile::current();
    device.localeIdentifier = "ar_EG";
    setDevice(device);
    // Posts 3 and 5 lie close to midnight on either side. Rome is two hours ahead of UTC in May,
    // so reading 23:30 as UTC and grouping in local time would move post 3 to 7 May. Post 4 has a
    // "T" in its date where the others have a space, and lands under "0000-00-00".
    const std::vector<PostSpec> posts = {
        {"1", "2013-05-07 09:00:00", true},
        {"2", "2013-05-07 08:00:00"},
        {"3", "2013-05-06 23:30:00"},
        {"4", "2013-05-06T10:00:00"},
        {"5", "2013-05-07 00:10:00"},
    };
    auto listing = TQWPPostRequest::request();
    ASSERT_TRUE(listing->parseJSONWithData(replyJSON(5, posts)));

    std::vector<std::shared_ptr<Article>> articles;
    const auto first = listing->sections(articles);
    std::vector<std::shared_ptr<Article>> firstArticles = articles;
    // The vector already holds five articles here. The call must replace them rather than append,
    // or the later comparison would see ten.
    const auto second = listing->sections(articles);

    EXPECT_EQ(keys(second), (std::vector<std::string> {"0000-00-00", "2013-05-06", "2013-05-07", "ZZZZZZZZZ"}));
    EXPECT_EQ(postIDs(second.at("ZZZZZZZZZ")), std::vector<std::string> {"1"});
    EXPECT_EQ(postIDs(second.at("2013-05-07")), (std::vector<std::string> {"2", "5"}));
    EXPECT_EQ(postIDs(second.at("2013-05-06")), std::vector<std::string> {"3"});
    EXPECT_EQ(postIDs(second.at("0000-00-00")), std::vector<std::string> {"4"});
    EXPECT_EQ(postIDs(articles), (std::vector<std::string> {"1", "2", "3", "4", "5"}));
    // Compares pointers, so the second call has to return the same objects and not equal copies.
    EXPECT_EQ(articles, firstArticles);
    EXPECT_EQ(first, second);
    EXPECT_EQ(storedArticles(), 5u);
    EXPECT_GT(std::string(TQWPPostRequest::stickySectionKey), "9999-12-31");
}

TEST_F(PostsClientSections, PostThatTheSiteUpdatedIsTheSameArticleUpdated)
{
    auto before = TQWPPostRequest::request();
    ASSERT_TRUE(before->parseJSONWithData(replyJSON(1, {{"7", "2013-05-07 08:00:00", false, "Old"}})));
    std::vector<std::shared_ptr<Article>> articles;
    before->sections(articles);
    ASSERT_EQ(articles.size(), 1u);
    const auto stored = articles[0];
    // Set on the article alone; the reply has no such field, so the second parse must leave it as
    // it is.
    stored->setFavouriteWithBOOL(true);

    // A second client shares no listing with the first, so the article can only be matched through
    // the store, by its post id.
    auto after = TQWPPostRequest::request();
    ASSERT_TRUE(after->parseJSONWithData(replyJSON(1, {{"7", "2013-05-07 08:00:00", false, "New"}})));
    after->sections(articles);

    ASSERT_EQ(articles.size(), 1u);
    EXPECT_EQ(articles[0], stored);
    EXPECT_EQ(stored->title(), "New");
    EXPECT_TRUE(stored->isFavourite());
    EXPECT_EQ(storedArticles(), 1u);
}

// Paging by offset repeats the last post of a page when the site published one in between.
TEST_F(PostsClientSections, PostRepeatedByALaterPageIsListedOnceWhereItFirstCame)
{
    auto listing = TQWPPostRequest::request();
    ASSERT_TRUE(listing->parseJSONWithData(replyJSON(6, numberedPosts(0, 3))));
    // The pages hold ids 1, 2, 3 and 3, 4, 5. posts() keeps all six entries, and the repeated 3 is
    // dropped only when the sections are built.
    ASSERT_TRUE(listing->parseJSONWithData(replyJSON(6, numberedPosts(2, 3))));
    EXPECT_EQ(listing->posts().size(), 6u);

    std::vector<std::shared_ptr<Article>> articles;
    const auto sections = listing->sections(articles);

    EXPECT_EQ(postIDs(articles), (std::vector<std::string> {"1", "2", "3", "4", "5"}));
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(postIDs(sections.begin()->second), postIDs(articles));
}

TEST_F(PostsClientSections, StoredArticlesAreGroupedByDayWithoutAStickySection)
{
    auto listing = TQWPPostRequest::request();
    ASSERT_TRUE(listing->parseJSONWithData(replyJSON(3, {
        {"1", "2013-05-07 09:00:00", true},
        {"2", "2013-05-06 08:00:00"},
        {"3", "2013-05-07 07:00:00"},
    })));
    std::vector<std::shared_ptr<Article>> articles;
    listing->sections(articles);
    const std::vector<std::shared_ptr<Article>> reversed(articles.rbegin(), articles.rend());

    // Post 1 was sticky in the reply but is grouped under its own day here. Within a day the input
    // order is kept: reversed gives 3, 2, 1, so 7 May lists 3 before 1 although 3 is earlier.
    const auto sections = TQWPPostRequest::sectionsFromArticles(reversed);

    EXPECT_EQ(keys(sections), (std::vector<std::string> {"2013-05-06", "2013-05-07"}));
    EXPECT_EQ(postIDs(sections.at("2013-05-07")), (std::vector<std::string> {"3", "1"}));
    EXPECT_EQ(postIDs(reversed), (std::vector<std::string> {"3", "2", "1"}));
}

} // namespace
