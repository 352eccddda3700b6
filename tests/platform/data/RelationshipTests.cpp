/*
 * Checks that both ends of a relationship agree after links are made, moved, removed or lost
 * through a delete. The parameterized tests change one end, call settle() and read the other end,
 * once with links still pending and once with them saved. The StoredLinks test adds what those
 * leave out: it reopens the file, so links have to be read from it into new objects. Comparisons
 * of object lists depend on order and on identity, not on equal values.
 */
#include "tests/platform/data/StoreFixture.h"

#include <gtest/gtest.h>

using namespace data_testing;
using data::Key;
using data::ManagedObject;
using foundation::Value;

namespace {

using Objects = std::vector<std::shared_ptr<ManagedObject>>;

// Whether to save (and read back from the file) between building and checking, so that
// both the in-memory links and the stored ones are looked at.
class Relationships : public StoreFixture, public testing::WithParamInterface<bool> {
protected:
    // With the parameter false this does nothing, so each test body has to hold for pending and
    // for saved links alike. The context stays the same, so objects obtained before the call
    // remain usable after it.
    void settle()
    {
        if (GetParam())
            save();
    }

    std::shared_ptr<ManagedObject> insert(const char* entity) { return _context->insertObject(entity); }
};

} // namespace

TEST_P(Relationships, ToOneAndToManySidesFollowEachOther)
{
    auto article = insertArticle("1");
    auto media = insert("ArticleMedia");
    auto second = insert("ArticleMedia");
    settle();

    // One link is made from the to-one end and the other from the to-many end; both must appear in
    // the article's medias.
    media->setObject(article, "article");
    article->addObject(second, "medias");
    settle();
    EXPECT_EQ(article->objectsForKey("medias"), (Objects {media, second}));
    EXPECT_EQ(second->objectForKey("article"), article);

    // Each link is now cut from the end opposite to the one that made it.
    article->removeObject(media, "medias");
    second->setObject(nullptr, "article");
    settle();
    EXPECT_TRUE(article->objectsForKey("medias").empty());
    EXPECT_FALSE(media->objectForKey("article"));
}

TEST_P(Relationships, MovingAnItemToAnotherOwnerRemovesItFromTheFirst)
{
    auto first = insertArticle("1");
    auto second = insertArticle("2");
    auto media = insert("ArticleMedia");
    first->addObject(media, "medias");
    settle();

    // ArticleMedia.article holds a single object, so adding the media to the second article has to
    // take it out of the first one's medias without a removeObject call.
    second->addObject(media, "medias");
    settle();
    EXPECT_TRUE(first->objectsForKey("medias").empty());
    EXPECT_EQ(second->objectsForKey("medias"), (Objects {media}));
    EXPECT_EQ(media->objectForKey("article"), second);

    auto ann = insert("Author");
    auto bob = insert("Author");
    auto profile = insert("Profile");
    ann->setObject(profile, "profile");
    settle();
    // Both ends of this pair hold one object. The link was made from Ann's side and is moved from
    // the profile's side, so Ann's end has to be cleared even though the test never touches it.
    profile->setObject(bob, "author");
    settle();
    EXPECT_FALSE(ann->objectForKey("profile"));
    EXPECT_EQ(bob->objectForKey("profile"), profile);
}

TEST_P(Relationships, ManyToManyLinksShowOnBothSides)
{
    auto article = insertArticle("1");
    auto other = insertArticle("2");
    auto news = insert("Tag");
    auto sport = insert("Tag");
    settle();

    article->addObject(news, "tags");
    // The article gets its second tag through the tag's end, and its own list must still show news
    // before sport.
    sport->addObject(article, "articles");
    sport->addObject(other, "articles");
    settle();
    EXPECT_EQ(article->objectsForKey("tags"), (Objects {news, sport}));
    EXPECT_EQ(sport->objectsForKey("articles"), (Objects {article, other}));
    EXPECT_EQ(news->objectsForKey("articles"), (Objects {article}));

    news->removeObject(article, "articles");
    settle();
    EXPECT_EQ(article->objectsForKey("tags"), (Objects {sport}));
    EXPECT_TRUE(news->objectsForKey("articles").empty());
}

TEST_P(Relationships, DeletingAnObjectClearsEveryLinkToIt)
{
    auto article = insertArticle("1");
    auto author = insert("Author");
    auto media = insert("ArticleMedia");
    auto tag = insert("Tag");
    auto category = insert("Category");
    auto profile = insert("Profile");
    article->setObject(author, "author");
    article->addObject(media, "medias");
    article->addObject(tag, "tags");
    // Category's two relationships have no inverse, so no relationship declared on Article leads
    // back to them. They still have to lose the deleted article.
    category->setObject(article, "lastArticle");
    category->addObject(article, "articles");
    author->setObject(profile, "profile");
    settle();

    // The article is deleted from the middle of its links and the profile from the end of a
    // one-to-one pair, so the checks below read only the objects that remain.
    _context->deleteObject(article);
    _context->deleteObject(profile);
    settle();
    EXPECT_FALSE(media->objectForKey("article"));
    EXPECT_TRUE(author->objectsForKey("articles").empty());
    EXPECT_TRUE(tag->objectsForKey("articles").empty());
    EXPECT_FALSE(category->objectForKey("lastArticle"));
    EXPECT_TRUE(category->objectsForKey("articles").empty());
    EXPECT_FALSE(author->objectForKey("profile"));
}

TEST_P(Relationships, ObjectsOfTheWrongEntityOrContextAreRefused)
{
    auto article = insertArticle("1");
    auto tag = insert("Tag");
    settle();
    // A Tag is neither an Author nor an ArticleMedia, and "title" is an attribute, not a
    // relationship.
    article->setObject(tag, "author");
    article->addObject(tag, "medias");
    article->addObject(tag, "title");
    EXPECT_FALSE(article->objectForKey("author"));
    EXPECT_TRUE(article->objectsForKey("medias").empty());

    // The stranger is an Author, so its entity fits; what rules it out is that it belongs to a
    // context on another file.
    auto elsewhere = data::Context::make(data::Store::open(newsModel(), folder() / "Other.sqlite"));
    auto stranger = elsewhere->insertObject("Author");
    article->setObject(stranger, "author");
    EXPECT_FALSE(article->objectForKey("author"));
}

// Bool() runs each test with false and then true, and the lambda names the runs, as in
// Store/Relationships.ManyToManyLinksShowOnBothSides/Saved. The names must differ and may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Store, Relationships, testing::Bool(),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "Saved" : "Unsaved"; });

namespace {

// Kept apart from the parameterized tests because its test always saves and reopens.
class StoredLinks : public StoreFixture {};

} // namespace

TEST_F(StoredLinks, AreReadBackAfterReopeningFromEitherSide)
{
    auto article = insertArticle("1");
    auto tag = _context->insertObject("Tag");
    tag->setValue("news", "name");
    auto media = _context->insertObject("ArticleMedia");
    article->addObject(tag, "tags");
    article->addObject(media, "medias");
    save();
    reopen();

    // Reached first from the other side, then changed from it.
    tag = fetchAll("Tag").front();
    article = tag->objectsForKey("articles").front();
    EXPECT_EQ(article->valueForKey("postID"), Value("1"));
    tag->removeObject(article, "articles");
    // The test first asks for the article's own tags here, after the removal through the tag. The
    // file still holds the link at this point, so the answer has to take the pending change into
    // account.
    EXPECT_TRUE(article->objectsForKey("tags").empty());
    save();
    reopen();
    EXPECT_TRUE(articleWithPostID("1")->objectsForKey("tags").empty());
    // The medias link was saved along with the tag link and must survive the removal of the other.
    EXPECT_EQ(articleWithPostID("1")->objectsForKey("medias").size(), 1u);
}
