/*
 * Checks the life of pending changes in a context: when they count as changes, and what a save, a
 * failed save or a rollback does to them. Two tests open a RawDatabase on the same file to make
 * the save fail from outside. One of them also uses it to see what really reached the file, which
 * the context can't show because its fetches include pending changes.
 */
#include "tests/platform/data/RawDatabase.h"
#include "tests/platform/data/StoreFixture.h"

#include "platform/data/DataError.h"

#include <gtest/gtest.h>

using namespace data_testing;
using data::Key;
using foundation::Value;

namespace {

class Saving : public StoreFixture {};

} // namespace

TEST_F(Saving, HasChangesUntilSavedAndNothingToSaveWritesNothing)
{
    EXPECT_FALSE(_context->hasChanges());
    EXPECT_FALSE(_context->save());
    auto article = insertArticle("1");
    EXPECT_TRUE(_context->hasChanges());
    save();
    EXPECT_FALSE(_context->hasChanges());
    // Setting the value an attribute already holds is not a change: "Title 1" over "Title 1"
    // leaves nothing to save.
    article->setValue(article->valueForKey("title"), "title");
    EXPECT_FALSE(_context->hasChanges());
    article->setValue("Other", "title");
    EXPECT_TRUE(_context->hasChanges());
}

TEST_F(Saving, AFailedSaveWritesNothingAndKeepsTheChangesPending)
{
    insertArticle("old", "Old");
    save();
    RawDatabase other(storePath());
    // Another program's trigger makes the second row of the save fail.
    ASSERT_TRUE(other.execute("CREATE TRIGGER refuse BEFORE INSERT ON Article WHEN NEW.title = 'boom' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"))
        << other.lastError();
    articleWithPostID("old")->setValue("Changed", "title");
    insertArticle("1", "fine");
    insertArticle("2", "boom");

    // This save carries one update and two inserts, and the trigger rejects only the article
    // titled "boom".
    auto error = _context->save();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), data::kDataErrorDomain);
    // Read through the second connection, the file must still hold one article with its old title.
    // The insert titled "fine" and the update are undone together with the refused row.
    EXPECT_EQ(other.integer("SELECT count(*) FROM Article"), 1);
    EXPECT_EQ(other.integer("SELECT count(*) FROM Article WHERE title = 'Old'"), 1);
    EXPECT_TRUE(_context->hasChanges());
    EXPECT_EQ(strings(fetchAll("Article")), (std::vector<std::string> {"old", "1", "2"}));
    EXPECT_EQ(articleWithPostID("old")->valueForKey("title"), Value("Changed"));

    ASSERT_TRUE(other.execute("DROP TRIGGER refuse"));
    // Nothing is set again before this save, so it can succeed only with the changes kept from the
    // failed one.
    save();
    reopen();
    EXPECT_EQ(strings(fetchAll("Article")), (std::vector<std::string> {"old", "1", "2"}));
    EXPECT_EQ(articleWithPostID("old")->valueForKey("title"), Value("Changed"));
}

TEST_F(Saving, AStoreLockedByAnotherProgramReportsBusyAndSavesLater)
{
    insertArticle("1");
    RawDatabase other(storePath());
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write, and
    // holds it until the COMMIT below.
    ASSERT_TRUE(other.execute("BEGIN IMMEDIATE"));
    auto error = _context->save();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), int(data::DataErrorCode::StoreBusy));
    EXPECT_TRUE(_context->hasChanges());
    ASSERT_TRUE(other.execute("COMMIT"));
    save();
    EXPECT_EQ(other.integer("SELECT count(*) FROM Article"), 1);
}

TEST_F(Saving, RollbackForgetsInsertsRestoresValuesAndBringsBackDeletes)
{
    auto kept = insertArticle("kept", "Saved");
    auto gone = insertArticle("gone");
    auto tag = _context->insertObject("Tag");
    kept->addObject(tag, "tags");
    auto author = _context->insertObject("Author");
    kept->setObject(author, "author");
    save();

    kept->setValue("Unsaved", "title");
    // After two unsaved values, rollback must return to the saved one and not to "Unsaved", the
    // value before the last call.
    kept->setValue("Unsaved again", "title");
    kept->setObject(nullptr, "author");
    kept->removeObject(tag, "tags");
    _context->deleteObject(gone);
    auto added = insertArticle("added");
    _context->rollback();

    EXPECT_FALSE(_context->hasChanges());
    EXPECT_EQ(strings(fetchAll("Article")), (std::vector<std::string> {"kept", "gone"}));
    EXPECT_EQ(kept->valueForKey("title"), Value("Saved"));
    EXPECT_EQ(kept->objectsForKey("tags"), (std::vector {tag}));
    EXPECT_EQ(kept->objectForKey("author"), author);
    // The author's end was changed only through the article, and it has to be restored as well.
    EXPECT_EQ(author->objectsForKey("articles"), (std::vector {kept}));
    EXPECT_FALSE(gone->isDeleted());
    // An insert that is rolled back leaves its object without a context, though the test still
    // holds a pointer to it.
    EXPECT_FALSE(added->context());
    EXPECT_FALSE(articleWithPostID("added"));
}

TEST_F(Saving, ASavedDeleteLeavesTheContext)
{
    auto article = insertArticle("1");
    save();
    _context->deleteObject(article);
    EXPECT_TRUE(article->isDeleted());
    // A delete marks the object but leaves it in its context; only the save detaches it, as the
    // next check shows.
    EXPECT_EQ(article->context(), _context);
    save();
    EXPECT_FALSE(article->context());
    reopen();
    EXPECT_TRUE(fetchAll("Article").empty());
}
