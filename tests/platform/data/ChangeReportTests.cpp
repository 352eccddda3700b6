/*
 * Checks when a context tells its observers about changes, and what it tells them. The fixture
 * registers one observer that copies every report into a list, and a test ends a turn by running
 * the main loop's pending work, so one turn of edits should add at most one entry. Tests that need
 * saved objects to begin with save, end the turn and clear the list, which keeps the setup out of
 * the reports they examine.
 */
#include "tests/platform/data/StoreFixture.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

using namespace data_testing;
using data::ContextChanges;

namespace {

class ChangeReports : public StoreFixture {
protected:
    ChangeReports()
    {
        _token = _context->addChangeObserver([this](const ContextChanges& changes) { _reports.push_back(changes); });
    }

    // Ends the current turn of the main loop, which is when the context reports.
    void endTurn() { foundation::RunLoop::main().runPending(); }

    std::vector<std::string> ids(const std::vector<std::shared_ptr<data::ManagedObject>>& objects)
    {
        return strings(objects);
    }

    // Held as a member so that the registration lasts for the test; removing it is what stops the
    // reports.
    foundation::ObservationToken _token;
    std::vector<ContextChanges> _reports;
};

} // namespace

TEST_F(ChangeReports, ObserversHearTheChangesOfATurnAtItsEnd)
{
    auto kept = insertArticle("kept");
    auto doomed = insertArticle("doomed");
    save();
    // The inserts and their save fall in one turn and give a single report, with the objects in
    // order of insertion.
    endTurn();
    ASSERT_EQ(_reports.size(), 1u);
    EXPECT_EQ(ids(_reports[0].inserted), (std::vector<std::string> {"kept", "doomed"}));

    kept->setValue("New title", "title");
    _context->deleteObject(doomed);
    insertArticle("fresh");
    EXPECT_EQ(_reports.size(), 1u);
    endTurn();
    ASSERT_EQ(_reports.size(), 2u);
    EXPECT_EQ(ids(_reports[1].inserted), (std::vector<std::string> {"fresh"}));
    EXPECT_EQ(ids(_reports[1].updated), (std::vector<std::string> {"kept"}));
    EXPECT_EQ(ids(_reports[1].deleted), (std::vector<std::string> {"doomed"}));

    // A turn without changes adds no report, not even an empty one.
    endTurn();
    EXPECT_EQ(_reports.size(), 2u);
}

TEST_F(ChangeReports, SeveralChangesOfOneObjectInATurnFoldIntoOne)
{
    auto saved = insertArticle("saved");
    save();
    endTurn();
    _reports.clear();

    // An insert followed by a change counts as an insert, an insert followed by a delete cancels
    // out, and a saved object that is changed and then deleted counts as deleted.
    insertArticle("insertedThenChanged")->setValue("x", "title");
    _context->deleteObject(insertArticle("insertedThenDeleted"));
    saved->setValue("y", "title");
    _context->deleteObject(saved);
    endTurn();
    ASSERT_EQ(_reports.size(), 1u);
    EXPECT_EQ(ids(_reports[0].inserted), (std::vector<std::string> {"insertedThenChanged"}));
    EXPECT_TRUE(_reports[0].updated.empty());
    EXPECT_EQ(ids(_reports[0].deleted), (std::vector<std::string> {"saved"}));
}

TEST_F(ChangeReports, ARelationshipChangeUpdatesTheOwnersOnBothSides)
{
    auto first = insertArticle("first");
    auto second = insertArticle("second");
    auto media = _context->insertObject("ArticleMedia");
    first->addObject(media, "medias");
    save();
    endTurn();
    _reports.clear();

    // Adding media to second also takes it from first, so three objects change: the old owner, the
    // new owner and media itself.
    second->addObject(media, "medias");
    endTurn();
    ASSERT_EQ(_reports.size(), 1u);
    auto updated = _reports[0].updated;
    EXPECT_EQ(updated.size(), 3u);
    for (const auto& object : {first, second, media})
        EXPECT_NE(std::find(updated.begin(), updated.end(), object), updated.end());

    // By now second is the owner, so it is updated by the deletion while first stays out of the
    // report.
    _context->deleteObject(media);
    endTurn();
    ASSERT_EQ(_reports.size(), 2u);
    EXPECT_EQ(_reports[1].updated, (std::vector {second}));
    EXPECT_EQ(_reports[1].deleted, (std::vector {media}));
}

TEST_F(ChangeReports, RollbackReportsWhatItUndid)
{
    auto changed = insertArticle("changed");
    auto deleted = insertArticle("deleted");
    save();
    endTurn();
    changed->setValue("x", "title");
    _context->deleteObject(deleted);
    insertArticle("inserted");
    endTurn();
    _reports.clear();

    // The report describes the way back: the deleted object returns as an insert, the inserted one
    // goes as a delete, and the changed one is an update.
    _context->rollback();
    endTurn();
    ASSERT_EQ(_reports.size(), 1u);
    EXPECT_EQ(ids(_reports[0].inserted), (std::vector<std::string> {"deleted"}));
    EXPECT_EQ(ids(_reports[0].updated), (std::vector<std::string> {"changed"}));
    EXPECT_EQ(ids(_reports[0].deleted), (std::vector<std::string> {"inserted"}));
}

TEST_F(ChangeReports, AnObserverWhoseTokenIsGoneHearsNothing)
{
    _token.remove();
    insertArticle("1");
    endTurn();
    EXPECT_TRUE(_reports.empty());
}
