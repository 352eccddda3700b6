/*
 * Checks that a context has one object per row for as long as something holds that object, and
 * when it lets go. Tests keep weak pointers to see whether an object is still alive, and compare
 * pointers to see whether a fetch or a relationship led to the same object. Unsaved changes make
 * the context itself hold an object; after a save it may go, and the next access builds a new one
 * from the row.
 */
#include "tests/platform/data/StoreFixture.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

using namespace data_testing;
using data::Key;

namespace {

class Identity : public StoreFixture {};

} // namespace

TEST_F(Identity, AHeldObjectIsTheOneEveryFetchAnswersAndKeepsItsInMemoryFields)
{
    insertArticle("1");
    save();
    reopen();

    auto held = _context->executeFetchRequest<TestArticle>({.entityName = "Article"});
    ASSERT_EQ(held.size(), 1u);
    EXPECT_FALSE(held.front()->menuVisible);
    // This field is no attribute of the model, so finding it set after the second fetch shows that
    // the object was reused and not rebuilt from the row.
    held.front()->menuVisible = true;

    auto again = _context->executeFetchRequest<TestArticle>(
        {.entityName = "Article", .predicate = Key("postID") == "1"});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again.front(), held.front());
    EXPECT_TRUE(again.front()->menuVisible);
}

TEST_F(Identity, AnObjectNobodyHoldsIsReleasedAndFetchedAgainAsAFreshOneWithTheSavedValues)
{
    insertArticle("1", "Saved title");
    save();
    reopen();

    auto first = _context->executeFetchRequest<TestArticle>({.entityName = "Article"});
    ASSERT_EQ(first.size(), 1u);
    first.front()->menuVisible = true;
    const auto key = first.front()->primaryKey();
    std::weak_ptr<TestArticle> weak = first.front();
    // Drops the last strong pointer. The object has no unsaved changes, so the context must not
    // keep it alive.
    first.clear();
    EXPECT_TRUE(weak.expired());

    auto again = _context->executeFetchRequest<TestArticle>({.entityName = "Article"});
    ASSERT_EQ(again.size(), 1u);
    // The key and title come from the row, while menuVisible is back at its default because it was
    // not stored.
    EXPECT_EQ(again.front()->primaryKey(), key);
    EXPECT_EQ(again.front()->valueForKey("title").stringValue(), "Saved title");
    EXPECT_FALSE(again.front()->menuVisible);
    EXPECT_EQ(again.front()->context(), _context);
}

// Whatever has unsaved changes stays in memory until the save, so a fetch never makes a
// second object of its row and never loses the change.
TEST_F(Identity, AnObjectWithUnsavedChangesIsKeptAndNeverDuplicated)
{
    insertArticle("1", "Saved");
    insertArticle("2", "Going");
    save();
    reopen();

    // Weak pointers, with the strong ones confined to the block below, so that after the block
    // nothing in the test keeps the objects alive.
    std::weak_ptr<data::ManagedObject> changed;
    std::weak_ptr<data::ManagedObject> inserted;
    {
        auto article = articleWithPostID("1");
        article->setValue("Changed", "title");
        changed = article;
        inserted = insertArticle("3", "New");
        _context->deleteObject(articleWithPostID("2"));
    }
    ASSERT_FALSE(changed.expired());
    ASSERT_FALSE(inserted.expired());

    EXPECT_EQ(articleWithPostID("1"), changed.lock());
    EXPECT_EQ(articleWithPostID("1")->valueForKey("title").stringValue(), "Changed");
    EXPECT_EQ(articleWithPostID("3"), inserted.lock());
    EXPECT_EQ(articleWithPostID("2"), nullptr);
    // Articles 1 and 3: the unsaved insert counts and the unsaved deletion does not.
    EXPECT_EQ(fetchAll("Article").size(), 2u);

    // Saved, the objects are let go like any other.
    save();
    // Change reports carry shared pointers to their objects, so the turn has to end before the
    // objects can be expected to be gone.
    foundation::RunLoop::main().runPending();
    EXPECT_TRUE(changed.expired());
    EXPECT_TRUE(inserted.expired());
    EXPECT_EQ(articleWithPostID("1")->valueForKey("title").stringValue(), "Changed");
    EXPECT_EQ(articleWithPostID("3")->valueForKey("title").stringValue(), "New");
    EXPECT_EQ(articleWithPostID("2"), nullptr);
}

TEST_F(Identity, ARolledBackDeletionBringsBackTheSameObject)
{
    insertArticle("1", "Saved");
    save();
    reopen();

    std::weak_ptr<data::ManagedObject> deleted;
    {
        auto article = articleWithPostID("1");
        deleted = article;
        _context->deleteObject(article);
    }
    // The test holds no strong pointer here, so it is the pending deletion that keeps the object
    // for a rollback.
    ASSERT_FALSE(deleted.expired());
    _context->rollback();
    EXPECT_EQ(articleWithPostID("1"), deleted.lock());
}

TEST_F(Identity, AReleasedDestinationIsReadAgainFromItsRow)
{
    auto article = insertArticle("1");
    auto author = _context->insertObject("Author");
    author->setValue("a1", "authorID");
    article->setObject(author, "author");
    save();
    std::weak_ptr<data::ManagedObject> weakAuthor = author;
    author.reset();
    foundation::RunLoop::main().runPending();
    // The article is still held, so this also shows that a relationship does not keep its
    // destination alive.
    ASSERT_TRUE(weakAuthor.expired());

    auto again = article->objectForKey("author");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->valueForKey("authorID").stringValue(), "a1");
    // The author read anew must lead back to the article already in memory, not to a second copy
    // of it.
    EXPECT_EQ(again->objectsForKey("articles").front(), article);
    EXPECT_EQ(article->objectForKey("author"), again);
}

TEST_F(Identity, ObjectsReachedThroughRelationshipsAreTheFetchedOnes)
{
    auto article = insertArticle("1");
    auto author = _context->insertObject("Author");
    author->setValue("a1", "authorID");
    article->setObject(author, "author");
    save();
    reopen();

    // Both ends are fetched on their own first; following the relationship in either direction
    // must then arrive at these same objects.
    auto fetchedAuthor = fetch({.entityName = "Author", .predicate = Key("authorID") == "a1"}).front();
    auto fetchedArticle = articleWithPostID("1");
    EXPECT_EQ(fetchedArticle->objectForKey("author"), fetchedAuthor);
    EXPECT_EQ(fetchedAuthor->objectsForKey<TestArticle>("articles").front(), fetchedArticle);
    // The fetch through the base type still creates the class that the model sets for the entity.
    EXPECT_TRUE(std::dynamic_pointer_cast<TestArticle>(fetchedArticle));
}

TEST_F(Identity, AnUnsavedObjectKeepsItsKeyThroughTheSave)
{
    auto article = insertArticle("1");
    // The key is taken before the save; code that remembered it for an unsaved object can go on
    // using it afterwards.
    auto key = article->primaryKey();
    EXPECT_TRUE(article->isInserted());
    save();
    EXPECT_FALSE(article->isInserted());
    EXPECT_EQ(article->primaryKey(), key);
    EXPECT_EQ(articleWithPostID("1"), article);
}
