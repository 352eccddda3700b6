/*
 * Checks what happens when a store is opened over a file that another model, or another program,
 * has written. Files whose model differs by added attributes, entities and relationships are used
 * in place, in both directions. A file that does not fit is renamed with its contents intact, its
 * new path is given by movedAsidePath, and an empty store takes its place. The tests prepare the
 * file, reopen the store, and then read the moved file directly to see that its contents survived.
 */
#include "tests/platform/data/RawDatabase.h"
#include "tests/platform/data/StoreFixture.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

using namespace data_testing;
using data::AttributeType;
using data::EntityDescription;
using data::Key;
using foundation::Value;

namespace {

// The first version of the news model: articles with a title and a key, nothing else.
std::shared_ptr<const data::Model> firstModel()
{
    EntityDescription article("Article");
    article.setClass<TestArticle>()
        .addAttribute("title", AttributeType::String)
        .addAttribute("postID", AttributeType::String, {.indexed = true});
    return data::Model::make({article});
}

class Migration : public StoreFixture {
protected:
    Migration()
    {
        // Clears the files first, so that the file under test is created by the first model.
        removeFiles();
        reopen(firstModel());
    }

    void fillFirstVersion()
    {
        for (auto id : {"1", "2"})
            insertArticle(id, std::string("Title ") + id);
        save();
    }
};

} // namespace

TEST_F(Migration, ANewerModelOpensAnOlderFileWithItsRowsIntact)
{
    fillFirstVersion();
    reopen(newsModel());
    EXPECT_TRUE(_store->movedAsidePath().empty());
    auto article = articleWithPostID("2");
    ASSERT_TRUE(article);
    EXPECT_EQ(article->valueForKey("title"), Value("Title 2"));
    // Rows written before the attribute existed read as nil, not as false, and the new
    // relationships are empty.
    EXPECT_TRUE(article->valueForKey("favourite").isNull());
    EXPECT_TRUE(article->objectsForKey("tags").empty());

    // What the new version adds is stored like everything else.
    article->setValue(true, "favourite");
    auto author = _context->insertObject("Author");
    article->setObject(author, "author");
    article->addObject(_context->insertObject("Tag"), "tags");
    save();
    // Opens the file again so that the new values are read from storage and not from the objects
    // just edited.
    reopen(newsModel());
    article = articleWithPostID("2");
    EXPECT_EQ(article->valueForKey("favourite"), Value(true));
    EXPECT_TRUE(article->objectForKey("author"));
    EXPECT_EQ(article->objectsForKey("tags").size(), 1u);
    EXPECT_EQ(fetch({.entityName = "Article", .predicate = Key("favourite") == true}).size(), 1u);
}

TEST_F(Migration, AnOlderModelStillOpensANewerFile)
{
    // The constructor made this file with the first model, so it is extended here before the first
    // model returns to it.
    reopen(newsModel());
    insertArticle("1")->setValue(true, "favourite");
    save();
    reopen(firstModel());
    EXPECT_TRUE(_store->movedAsidePath().empty());
    insertArticle("2");
    save();
    reopen(newsModel());
    EXPECT_EQ(strings(fetchAll("Article")), (std::vector<std::string> {"1", "2"}));
    // The first model knows nothing of favourite, yet its save must leave the stored value alone.
    EXPECT_EQ(articleWithPostID("1")->valueForKey("favourite"), Value(true));
}

TEST_F(Migration, AFileThatCannotBeTakenOverIsMovedAsideAndAFreshStoreMade)
{
    fillFirstVersion();
    EntityDescription changed("Article");
    // The stored title is text and this model wants an integer, a change of type that the store
    // does not carry over.
    changed.addAttribute("title", AttributeType::Integer).addAttribute("postID", AttributeType::String);
    // Capturing has to begin before the reopen, which is when the move is logged.
    foundation::LogCapture log;
    reopen(data::Model::make({changed}));

    auto movedAside = _store->movedAsidePath();
    ASSERT_FALSE(movedAside.empty());
    EXPECT_TRUE(log.contains(movedAside.string()));
    EXPECT_TRUE(fetchAll("Article").empty());
    // Nothing was lost: the old rows are all in the moved file.
    close();
    RawDatabase old(movedAside);
    EXPECT_EQ(old.integer("SELECT count(*) FROM Article"), 2);
}

namespace {

class UnreadableStore : public StoreFixture {
protected:
    // Expects a store that has just moved a file aside. The second reopen must find the new file
    // acceptable, so movedAsidePath is empty by then; a caller that needs the old path has to read
    // it before calling this.
    void expectFreshWorkingStore()
    {
        ASSERT_FALSE(_store->movedAsidePath().empty());
        EXPECT_TRUE(fetchAll("Article").empty());
        insertArticle("1");
        save();
        reopen();
        EXPECT_TRUE(_store->movedAsidePath().empty());
        EXPECT_EQ(strings(fetchAll("Article")), (std::vector<std::string> {"1"}));
    }
};

} // namespace

TEST_F(UnreadableStore, IsMovedAsideWithItsBytesAndAFreshStoreWorks)
{
    removeFiles();
    std::string garbage(8192, '\x5a');
    // Sixteen characters replace sixteen, so the file keeps its length of 8192 bytes.
    garbage.replace(0, 16, "not a database!!");
    ASSERT_TRUE(foundation::files::writeAtomically(storePath(), garbage));
    foundation::LogCapture log;
    reopen();
    EXPECT_EQ(foundation::files::read(_store->movedAsidePath()), garbage);
    EXPECT_TRUE(log.contains("moved"));
    expectFreshWorkingStore();
}

TEST_F(UnreadableStore, ADatabaseOfSomethingElseIsNotTakenOver)
{
    removeFiles();
    {
        // A valid database whose table happens to be called Article; the name alone must not make
        // it ours. The block closes the connection before the store opens the file.
        RawDatabase other(storePath());
        ASSERT_TRUE(other.execute("CREATE TABLE Article (id INTEGER, secret TEXT); INSERT INTO Article VALUES (1, 'x')"));
    }
    reopen();
    RawDatabase moved(_store->movedAsidePath());
    EXPECT_EQ(moved.integer("SELECT count(*) FROM Article"), 1);
    expectFreshWorkingStore();
}

TEST_F(UnreadableStore, AStaleJournalMovesAsideWithItsFile)
{
    removeFiles();
    std::string garbage(4096, '\x01');
    ASSERT_TRUE(foundation::files::writeAtomically(storePath(), garbage));
    // The journal is found by its name, the file's path plus "-wal". Left behind, it would lie
    // beside the fresh file and appear to belong to it.
    ASSERT_TRUE(foundation::files::writeAtomically(storePath().string() + "-wal", "stale journal"));
    reopen();
    auto moved = _store->movedAsidePath();
    EXPECT_EQ(foundation::files::read(moved.string() + "-wal"), std::string("stale journal"));
    expectFreshWorkingStore();
}
