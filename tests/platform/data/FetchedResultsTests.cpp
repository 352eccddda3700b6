/*
 * Checks that a fetched results controller keeps its list in step with the context and describes
 * the difference to its delegate. The fixture follows favourite articles by falling score, and a
 * recorder turns the delegate calls into lines of text, so a test can compare a whole report,
 * order included. Edits reach the list and the recorder when the turn of the main loop ends, so a
 * test ends the turn before it looks.
 */
#include "tests/platform/data/StoreFixture.h"

#include "platform/data/FetchedResultsController.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

using namespace data_testing;
using data::FetchedResultsChangeType;

namespace {

// Writes each report as "will", "did" and "<kind> <postID> <old>-><new>".
class Recorder : public data::FetchedResultsControllerDelegate {
public:
    void controllerWillChangeContent(data::FetchedResultsController&) override { lines.push_back("will"); }
    void didChangeObject(data::FetchedResultsController&, const std::shared_ptr<data::ManagedObject>& object,
        std::optional<size_t> oldIndex, FetchedResultsChangeType type, std::optional<size_t> newIndex) override
    {
        // Indexed by the number of the enum value, so the order here must follow
        // FetchedResultsChangeType, with nothing at 0.
        const char* kinds[] = {"", "insert", "delete", "move", "update"};
        // A dash stands for a missing index: an insert has no old place and a delete no new one.
        auto place = [](std::optional<size_t> index) { return index ? std::to_string(*index) : std::string("-"); };
        lines.push_back(std::string(kinds[int(type)]) + " " + object->valueForKey("postID").stringValue() + " "
            + place(oldIndex) + "->" + place(newIndex));
    }
    void controllerDidChangeContent(data::FetchedResultsController&) override { lines.push_back("did"); }

    std::vector<std::string> lines;
};

// The favourites by score, highest first.
class FetchedResults : public StoreFixture {
protected:
    std::shared_ptr<data::ManagedObject> favourite(const std::string& postID, double score, bool isFavourite = true)
    {
        auto article = insertArticle(postID);
        article->setValue(score, "score");
        article->setValue(isFavourite, "favourite");
        return article;
    }

    std::shared_ptr<data::FetchedResultsController> follow(std::string entity = "Article")
    {
        auto results = std::make_shared<data::FetchedResultsController>(
            data::FetchRequest {.entityName = std::move(entity),
                .predicate = data::Key("favourite") == true,
                .sortDescriptors = {{"score", false}}},
            _context);
        results->setDelegate(recorder);
        return results;
    }

    static void endTurn() { foundation::RunLoop::main().runPending(); }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

} // namespace

TEST_F(FetchedResults, ReportsWhatCameWentMovedAndChangedInOneTurn)
{
    auto a = favourite("a", 4);
    auto b = favourite("b", 3);
    auto c = favourite("c", 2);
    auto d = favourite("d", 1);
    // Ends the turn of the inserts before the controller exists, so that they are not part of the
    // report checked below.
    endTurn();
    auto results = follow();
    ASSERT_TRUE(results->performFetch());
    EXPECT_EQ(strings(results->fetchedObjects()), (std::vector<std::string>{"a", "b", "c", "d"}));

    b->setValue(false, "favourite");
    favourite("e", 2.5);
    d->setValue(5.0, "score");
    a->setValue("New title", "title");
    favourite("ignored", 9, false);
    endTurn();
    // The scores are now d 5, a 4, e 2.5 and c 2. Old indexes refer to the list before the turn
    // and new ones to the finished list, not to steps between. The delete comes first and the rest
    // follow by new index. Article a has a new title and a new place but gives one line, a move; c
    // was not edited and is still reported, because its index went from 2 to 3.
    EXPECT_EQ(strings(results->fetchedObjects()), (std::vector<std::string>{"d", "a", "e", "c"}));
    EXPECT_EQ(recorder->lines, (std::vector<std::string>{
        "will", "delete b 1->-", "move d 3->0", "move a 0->1", "insert e -->2", "move c 2->3", "did"}));

    recorder->lines.clear();
    // A change that leaves the object in its place is an update with equal indexes.
    c->setValue("Changed", "title");
    endTurn();
    EXPECT_EQ(recorder->lines, (std::vector<std::string>{"will", "update c 3->3", "did"}));

    recorder->lines.clear();
    // An article that fails the predicate causes no calls at all, not even an empty pair of will
    // and did.
    favourite("other", 7, false);
    endTurn();
    EXPECT_TRUE(recorder->lines.empty()) << "no favourite changed";
}

TEST_F(FetchedResults, ARequestThatCannotRunLeavesTheResultsEmpty)
{
    favourite("a", 1);
    auto results = follow("Nothing");
    std::optional<foundation::Error> error;
    EXPECT_FALSE(results->performFetch(&error));
    EXPECT_TRUE(error.has_value());
    EXPECT_TRUE(results->fetchedObjects().empty());
    // With an empty list, even index 0 gives null rather than an out of range access.
    EXPECT_EQ(results->objectAtIndex(0), nullptr);
}
