/*
 * Pins down how posts from the site are merged into the store. An upsert looks for a stored object
 * by the record's key, inserts one if there is none, and otherwise reuses it; a post's author,
 * videos and categories are stored along with it. The tests send a record, often again with a
 * higher revision, and check which fields changed, which survived and how many objects the store
 * holds. A returned pointer stays the live object, so later upserts show through it.
 */
#include "store/Article.h"
#include "store/ArticleMedia.h"
#include "store/Author.h"
#include "store/Category.h"
#include "tests/store/ArticleStoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using foundation::Date;
using store_testing::image;
using store_testing::post;
using store_testing::video;

class ArticleUpsert : public store_testing::ArticleStoreFixture {
protected:
    // Gives each item as code@position, such as A@0, with ? for a missing code. Sorting makes the
    // comparison independent of the order in which the items come.
    static std::vector<std::string> codes(const std::vector<std::shared_ptr<ArticleMedia>>& medias)
    {
        std::vector<std::string> result;
        for (const auto& media : medias)
            result.push_back(media->youtubeCode().value_or("?") + "@" + std::to_string(media->position()));
        std::sort(result.begin(), result.end());
        return result;
    }
};

TEST_F(ArticleUpsert, CopiesEveryFieldOfThePost)
{
    auto record = post("42");
    record->addMedia(image("first"));
    record->addMedia(image("second"));
    // Images feed the article's main image fields but are not stored as media, so the single video
    // gets position 0 although it comes third in the post.
    record->addMedia(video("V"));

    auto article = Article::articleWithWPPost(record);
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(article->postID(), "42");
    EXPECT_EQ(article->title(), "Title 42 r1");
    EXPECT_EQ(article->content(), "<p>Content 42 r1</p>");
    EXPECT_EQ(article->url(), "http://site.test/?p=42&r=1");
    EXPECT_EQ(article->commentCountUnsignedInteger(), 10u);
    // The values follow the post's revision: revision 1 has 10 comments and a date 3,600 seconds
    // after 1,900,000,000, while revision 2 has 20 comments and 7,200 seconds.
    EXPECT_EQ(article->pubDate(), Date::fromTimeIntervalSince1970(1'900'003'600));
    EXPECT_EQ(article->desc(), "Description 42 r1");
    EXPECT_EQ(article->author()->authorID(), "author-1");
    EXPECT_EQ(article->author()->name(), "Author 42 r1");
    EXPECT_EQ(article->author()->imageURL(), std::nullopt);
    EXPECT_EQ(article->mainImageURL(), "http://site.test/images/first.jpg");
    EXPECT_EQ(article->mainThumbURL(), "http://site.test/images/first-150x150.jpg");
    EXPECT_EQ(article->mainBigThumbURL(), "http://site.test/images/first-300x300.jpg");
    EXPECT_EQ(article->mainVideoURL(), "http://www.youtube.com/v/V");
    EXPECT_EQ(codes(article->medias()), std::vector<std::string> {"V@0"});
    EXPECT_FALSE(article->isFavourite());
    EXPECT_EQ(article->readDate(), std::nullopt);
}

// Decoding belongs to whatever shows the text, so the store never decodes twice.
TEST_F(ArticleUpsert, KeepsTheSitesHTMLTextAsTheSiteSentIt)
{
    auto record = post("42");
    record->setTitle("Sci &#038; neve");
    record->setDesc("Cultura &amp; Spettacoli [&hellip;]");
    auto article = Article::articleWithWPPost(record);
    EXPECT_EQ(article->title(), "Sci &#038; neve");
    EXPECT_EQ(article->desc(), "Cultura &amp; Spettacoli [&hellip;]");
}

TEST_F(ArticleUpsert, PostArrivingAgainUpdatesItsArticleAndKeepsTheReadersMarks)
{
    auto first = post("42", 1);
    first->addMedia(image("first"));
    auto article = Article::articleWithWPPost(first);
    article->setFavouriteWithBOOL(true);
    article->setReadDate(Date::fromTimeIntervalSince1970(1'900'100'000));
    article->setMenuVisible(true);
    context()->save();

    // The second arrival has no description, no image and another author.
    auto second = post("42", 2);
    // A null description means that the post did not carry one, and the stored text stays. Missing
    // images are treated differently: they clear the three image fields.
    second->setDesc(std::nullopt);
    auto again = Article::articleWithWPPost(second);

    EXPECT_EQ(again, article);
    EXPECT_EQ(fetchAll<Article>(Article::entityName).size(), 1u);
    EXPECT_EQ(again->title(), "Title 42 r2");
    EXPECT_EQ(again->content(), "<p>Content 42 r2</p>");
    EXPECT_EQ(again->url(), "http://site.test/?p=42&r=2");
    EXPECT_EQ(again->commentCountUnsignedInteger(), 20u);
    EXPECT_EQ(again->pubDate(), Date::fromTimeIntervalSince1970(1'900'007'200));
    EXPECT_EQ(again->author()->authorID(), "author-2");
    EXPECT_EQ(again->desc(), "Description 42 r1");
    EXPECT_EQ(again->mainImageURL(), std::nullopt);
    EXPECT_EQ(again->mainThumbURL(), std::nullopt);
    EXPECT_EQ(again->mainBigThumbURL(), std::nullopt);
    EXPECT_TRUE(again->isFavourite());
    EXPECT_EQ(again->readDate(), Date::fromTimeIntervalSince1970(1'900'100'000));
    EXPECT_TRUE(again->menuVisible());

    // The marks also survive a refresh in a later run.
    context()->save();
    reopen();
    auto later = Article::articleWithWPPost(post("42", 3));
    EXPECT_TRUE(later->isFavourite());
    EXPECT_EQ(later->readDate(), Date::fromTimeIntervalSince1970(1'900'100'000));
    EXPECT_EQ(later->desc(), "Description 42 r3");
}

TEST_F(ArticleUpsert, PostWithoutDateOrTextsStoresNothingForThem)
{
    auto article = Article::articleWithWPPost(post("1"));
    auto bare = std::make_shared<TQWPPost>();
    bare->setPostID("1");
    // An empty description is a value, unlike a null one, and overwrites the stored text. The
    // fields this post lacks are cleared on the article that the first post filled.
    bare->setDesc("");
    Article::articleWithWPPost(bare);
    EXPECT_EQ(article->title(), std::nullopt);
    EXPECT_EQ(article->content(), std::nullopt);
    EXPECT_EQ(article->url(), std::nullopt);
    EXPECT_EQ(article->pubDate(), std::nullopt);
    EXPECT_EQ(article->author(), nullptr);
    EXPECT_EQ(article->commentCountUnsignedInteger(), 0u);
    EXPECT_EQ(article->desc(), "");
    EXPECT_EQ(article->localizedDateString(), "");
}

TEST_F(ArticleUpsert, VideosArePositionedAmongTheStoredItemsAndStayWhenDropped)
{
    // The images between the videos do not count, so A and B get positions 0 and 1, not 1 and 3.
    auto first = post("1");
    first->addMedia(image("a"));
    first->addMedia(video("A"));
    first->addMedia(image("b"));
    first->addMedia(video("B"));
    auto article = Article::articleWithWPPost(first);
    EXPECT_EQ(codes(article->medias()), (std::vector<std::string> {"A@0", "B@1"}));
    EXPECT_EQ(fetchAll<ArticleMedia>(ArticleMedia::entityName).size(), 2u);

    // A post that no longer names B neither deletes nor unlinks it, and A is found again instead
    // of being inserted twice.
    auto second = post("1", 2);
    second->addMedia(video("A"));
    Article::articleWithWPPost(second);
    EXPECT_EQ(codes(article->medias()), (std::vector<std::string> {"A@0", "B@1"}));
    EXPECT_EQ(fetchAll<ArticleMedia>(ArticleMedia::entityName).size(), 2u);
}

TEST_F(ArticleUpsert, VideoInTwoPostsIsOneItemOfTheLaterPost)
{
    auto first = post("1");
    first->addMedia(video("shared"));
    auto earlier = Article::articleWithWPPost(first);
    // An item belongs to one article at a time. The second post finds the stored shared video,
    // takes it over from the first article and moves it from position 0 to 1, behind its own
    // video.
    auto second = post("2");
    second->addMedia(video("own"));
    second->addMedia(video("shared"));
    auto later = Article::articleWithWPPost(second);

    EXPECT_EQ(fetchAll<ArticleMedia>(ArticleMedia::entityName).size(), 2u);
    EXPECT_TRUE(earlier->medias().empty());
    EXPECT_FALSE(earlier->hasVideos());
    EXPECT_EQ(codes(later->medias()), (std::vector<std::string> {"own@0", "shared@1"}));
    EXPECT_EQ(ArticleMedia::mediaWithURLString("http://www.youtube.com/v/shared")->article(), later);
}

TEST_F(ArticleUpsert, MediaUpsertsStoreVideosOnly)
{
    const std::vector<std::shared_ptr<TQWPMedia>> records {image("a"), video("A"), nullptr, video("A"), video("B")};
    EXPECT_EQ(ArticleMedia::mediaWithWPMedia(image("a")), nullptr);
    EXPECT_EQ(ArticleMedia::mediaWithWPMedia(nullptr), nullptr);

    auto list = ArticleMedia::mediasWithWPMediaArray(records);
    // The image and the null record are skipped, leaving A, A and B; both entries for A are the
    // same stored object.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], list[1]);
    // The set holds A once. Counting A, A, B as 0, 1, 2, the later position of A wins, which gives
    // A@1 and B@2.
    auto set = ArticleMedia::mediaSetWithWPMediaArray(records);
    EXPECT_EQ(codes(set), (std::vector<std::string> {"A@1", "B@2"}));

    ArticleMedia::storeMediasWithWPMediaArray({video("C")});
    EXPECT_EQ(fetchAll<ArticleMedia>(ArticleMedia::entityName).size(), 3u);

    // A found item is returned as it is.
    auto recoded = video("A");
    recoded->setYoutubeCode(std::string("changed"));
    // The record still matches the stored A, and its changed code is not copied over.
    EXPECT_EQ(ArticleMedia::mediaWithWPMedia(recoded)->youtubeCode(), "A");
}

TEST_F(ArticleUpsert, AuthorsAreFoundByIDAndRecordsWithoutIDAlwaysInsert)
{
    auto first = post("1");
    first->setAuthor(store_testing::author("7", "Ann"));
    auto second = post("2");
    second->setAuthor(store_testing::author("7", "Ann B."));
    auto a = Article::articleWithWPPost(first);
    auto b = Article::articleWithWPPost(second);
    EXPECT_EQ(a->author(), b->author());
    // Both articles share one author object, so the name from the later post shows on the first
    // article too.
    EXPECT_EQ(a->author()->name(), "Ann B.");

    for (const char* id : {"3", "4"}) {
        auto anonymous = post(id);
        anonymous->setAuthor(store_testing::author(std::nullopt, ""));
        Article::articleWithWPPost(anonymous);
    }
    auto authors = fetchAll<Author>(Author::entityName);
    // One author has ID 7 and two have none: a missing ID matches nothing, so each such record
    // inserts a new author.
    EXPECT_EQ(authors.size(), 3u);
    EXPECT_EQ(std::count_if(authors.begin(), authors.end(), [](const auto& author) { return !author->authorID(); }), 2);
    EXPECT_EQ(Author::authorWithWPAuthor(nullptr), nullptr);
}

TEST_F(ArticleUpsert, CategoriesOfPostsAreStoredBySlugWithoutLinks)
{
    auto record = post("1");
    record->addCategory(store_testing::category("news", "News", "3"));
    record->addCategory(store_testing::category(std::nullopt, "No slug"));
    auto again = post("2");
    auto renamed = store_testing::category("news", "Latest", "99");
    renamed->setPostCount(12);
    again->addCategory(renamed);
    again->addCategory(store_testing::category(std::nullopt, "No slug"));
    Article::articleWithWPPost(record);
    Article::articleWithWPPost(again);

    // The two news records share a slug and make one category; the two without a slug match
    // nothing and add one each, three in total.
    EXPECT_EQ(fetchAll<Category>(Category::entityName).size(), 3u);
    auto news = Category::categoryWithSlug("news");
    EXPECT_EQ(news->name(), "Latest");
    // An update found by slug takes over the name and the post count, but the ID stays 3 although
    // the second record says 99.
    EXPECT_EQ(news->categoryID(), "3");
    EXPECT_EQ(news->articleCount(), 12u);

    auto stored = Category::categoriesWithWPCategoryArray({renamed, nullptr, store_testing::category("sport", "Sport")});
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], news);
    EXPECT_EQ(stored[1]->slug(), "sport");
}

TEST_F(ArticleUpsert, PostArraysKeepTheirOrder)
{
    // The null post is skipped and post 3 comes twice, so the list is 3, 1, 3. Its first and last
    // entries are one article, which shows the title of the later revision.
    auto articles = Article::articlesWithWPPostArray({post("3"), nullptr, post("1"), post("3", 2)});
    ASSERT_EQ(articles.size(), 3u);
    EXPECT_EQ(articles[0]->postID(), "3");
    EXPECT_EQ(articles[1]->postID(), "1");
    EXPECT_EQ(articles[2], articles[0]);
    EXPECT_EQ(articles[0]->title(), "Title 3 r2");
    EXPECT_EQ(Article::articleWithWPPost(nullptr), nullptr);
}

TEST_F(ArticleUpsert, PostsWithoutIDInsertAnArticleEachTime)
{
    auto record = post("1");
    record->setPostID(std::nullopt);
    // A missing ID matches no stored article, so sending the same record twice gives two articles.
    auto a = Article::articleWithWPPost(record);
    auto b = Article::articleWithWPPost(record);
    EXPECT_NE(a, b);
    EXPECT_EQ(fetchAll<Article>(Article::entityName).size(), 2u);
}

} // namespace
