#include "tests/platform/data/StoreFixture.h"

#include <gtest/gtest.h>

using namespace data_testing;
using data::Key;

namespace {

class Identity : public StoreFixture {};

} // namespace

TEST_F(Identity, OneRowIsOneObjectAndItsInMemoryFieldsSurvive)
{
    insertArticle("1");
    save();
    reopen();

    auto first = _context->executeFetchRequest<TestArticle>({.entityName = "Article"});
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FALSE(first.front()->menuVisible);
    first.front()->menuVisible = true;
    std::weak_ptr<TestArticle> weak = first.front();
    first.clear();

    // Nobody but the context holds the object now; it must still be the same one.
    auto again = _context->executeFetchRequest<TestArticle>(
        {.entityName = "Article", .predicate = Key("postID") == "1"});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again.front(), weak.lock());
    EXPECT_TRUE(again.front()->menuVisible);
}

TEST_F(Identity, ObjectsReachedThroughRelationshipsAreTheFetchedOnes)
{
    auto article = insertArticle("1");
    auto author = _context->insertObject("Author");
    author->setValue("a1", "authorID");
    article->setObject(author, "author");
    save();
    reopen();

    auto fetchedAuthor = fetch({.entityName = "Author", .predicate = Key("authorID") == "a1"}).front();
    auto fetchedArticle = articleWithPostID("1");
    EXPECT_EQ(fetchedArticle->objectForKey("author"), fetchedAuthor);
    EXPECT_EQ(fetchedAuthor->objectsForKey<TestArticle>("articles").front(), fetchedArticle);
    EXPECT_TRUE(std::dynamic_pointer_cast<TestArticle>(fetchedArticle));
}

TEST_F(Identity, AnUnsavedObjectKeepsItsKeyThroughTheSave)
{
    auto article = insertArticle("1");
    auto key = article->primaryKey();
    EXPECT_TRUE(article->isInserted());
    save();
    EXPECT_FALSE(article->isInserted());
    EXPECT_EQ(article->primaryKey(), key);
    EXPECT_EQ(articleWithPostID("1"), article);
}
