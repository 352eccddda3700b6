/*
 * Drives table views through scrolling, reloads, batched updates, taps and swipes, and checks the
 * cells, frames, offsets and selections that result. A Rows object is both data source and
 * delegate: a case edits its counts, heights or titles and then calls reloadData or an update
 * method to have the table take them up. Rows and JournalCell also keep records of what the table
 * asked for and did. Animations move on only with kit::advance, so end values are read from the
 * views and values in between from the layer's presentation. The last cases check single cells, a
 * table controller and the index path mapping of TableViewUpdates.
 */
#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/TouchDispatcher.h"
#include "tests/platform/ui/UIFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <string>
#include <vector>

using namespace ui;
namespace kit = ui::testing;

namespace {

// The row comes first and the section defaults to 0, so row(2, 1) is the third row of the second
// section.
IndexPath row(int row, int section = 0)
{
    return IndexPath::indexPathForRow(row, section);
}

// A cell that notes what the table and its reuse do to it.
class JournalCell : public TableViewCell {
public:
    explicit JournalCell(std::string identifier) : TableViewCell(TableViewCellStyle::Subtitle, std::move(identifier)) {}

    void prepareForReuse() override
    {
        ++reuses;
        TableViewCell::prepareForReuse();
    }
    // Notes each call, even one that repeats the current frame, so a case can count how often the
    // table placed the cell. Clear frames first to count from a known point.
    void setFrame(const gfx::Rect& frame) override
    {
        frames.push_back(frame);
        TableViewCell::setFrame(frame);
    }

    int reuses = 0;
    std::vector<gfx::Rect> frames;
};

// Sections of rows with configurable heights; cells say which row they show.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfSectionsInTableView(TableView&) override { return int(counts.size()); }
    // The checked access throws for a section outside counts, and a negative one becomes a huge
    // index and throws too. A table that asks beyond its data therefore fails the case instead of
    // reading stray memory.
    int numberOfRowsInSection(TableView&, int section) override { return counts.at(size_t(section)); }
    // An empty queue gives null, which stays null through the cast and leads to a new cell; made
    // counts only those. The text is set on each request because a reused cell still carries the
    // row it showed before.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override
    {
        auto cell = std::dynamic_pointer_cast<JournalCell>(table.dequeueReusableCellWithIdentifier("row"));
        if (!cell) {
            cell = std::make_shared<JournalCell>("row");
            ++made;
        }
        cell->textLabel()->setText(path.description());
        asked.push_back(path);
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(TableView&, int section) override
    {
        auto found = titles.find(section);
        return found == titles.end() ? std::nullopt : std::optional(found->second);
    }
    // A row without an entry gets rowHeight, whereas a header without one gets nullopt in the
    // method below, which leaves its height to the table.
    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& path) override
    {
        auto found = heights.find(path);
        return found == heights.end() ? std::optional(rowHeight) : std::optional(found->second);
    }
    std::optional<double> heightForHeaderInSection(TableView&, int section) override
    {
        auto found = headerHeights.find(section);
        return found == headerHeights.end() ? std::nullopt : std::optional(found->second);
    }
    // Makes a new view on each call, so a view found before a reload may not be the one shown
    // after it. The tag, 100 for section 0 and 101 for section 1, is how the cases find it through
    // viewWithTag.
    std::shared_ptr<View> viewForHeaderInSection(TableView&, int section) override
    {
        if (!headerViews)
            return nullptr;
        auto view = std::make_shared<View>();
        view->setTag(100 + section);
        return view;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& path) override { selections.push_back(path); }

    std::vector<int> counts{1000};
    double rowHeight = 44;
    std::map<IndexPath, double> heights;
    std::map<int, double> headerHeights;
    std::map<int, std::string> titles;
    bool headerViews = false;
    int made = 0;
    std::vector<IndexPath> asked;
    std::vector<IndexPath> selections;
};

class Tables : public testing_support::UIFixture {
protected:
    // The member initialisers further down run before this body, so rows and table already exist
    // here. The layout at the end gives the first rows their cells before a case starts.
    Tables()
    {
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
        window->layoutIfNeeded();
    }

    std::vector<IndexPath> visibleRows() { return table->indexPathsForVisibleRows(); }
    // Null when the table has no cell for the path, as for a row out of view, so cases assert the
    // result before using it.
    std::shared_ptr<JournalCell> cell(const IndexPath& path)
    {
        return std::dynamic_pointer_cast<JournalCell>(table->cellForRowAtIndexPath(path));
    }
    // During an animation alpha() already holds the end value; the presentation layer holds what
    // is on screen at this moment.
    double shownAlpha(const View& view) { return view.layer()->presentation().opacity; }

    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<TableView> table = std::make_shared<TableView>(gfx::Rect(0, 0, 320, 480));
};

} // namespace

TEST_F(Tables, OnlyTheRowsInViewHaveCellsAndLeavingRowsAreReused)
{
    auto visible = visibleRows();
    // Ten rows cover 440 points and an eleventh shows its first 40.
    ASSERT_EQ(visible.size(), 11u) << "480 points of 44-point rows";
    EXPECT_EQ(visible.front(), row(0));
    EXPECT_EQ(visible.back(), row(10));
    EXPECT_EQ(table->contentSize(), gfx::Size(320, 44000));

    // Each step of 50 points is longer than a row of 44, so each one pushes at least one row out
    // at the top and brings at least one in at the bottom.
    for (int step = 1; step <= 200; ++step)
        table->setContentOffset({0, step * 50.0});
    visible = visibleRows();
    EXPECT_EQ(visible.front(), row(227)) << "offset 10000 lies in row 227";
    // Row 227 starts at 9988 and row 238 at 10472, just above the lower edge at 10480, which makes
    // 12 rows. The limit of 13 cells below allows one spare beyond that.
    EXPECT_EQ(visible.size(), 12u);
    EXPECT_LE(rows->made, 13) << "scrolling through hundreds of rows makes no more cells than fit in view";
    auto shown = cell(row(230));
    ASSERT_TRUE(shown);
    EXPECT_GT(shown->reuses, 0) << "a reused cell came back through prepareForReuse";
    EXPECT_EQ(shown->textLabel()->text(), row(230).description());
    EXPECT_EQ(shown->frame(), gfx::Rect(0, 230 * 44, 320, 44));
    EXPECT_EQ(shown->superview(), table);
    EXPECT_EQ(table->visibleCells().size(), visible.size());
}

TEST_F(Tables, RowLookupsToleratePathsBeyondTheData)
{
    rows->counts = {3, 2};
    table->reloadData();
    // Rows would throw for sections 7 and -1, so the table has to answer these from its own bounds
    // check.
    EXPECT_EQ(table->numberOfRowsInSection(7), 0);
    EXPECT_EQ(table->numberOfRowsInSection(-1), 0);
    EXPECT_EQ(table->cellForRowAtIndexPath(row(5, 0)), nullptr);
    EXPECT_EQ(table->cellForRowAtIndexPath(row(0, 9)), nullptr);
    EXPECT_EQ(table->rectForRowAtIndexPath(row(0, 9)), gfx::Rect());
    // These three calls return nothing, so the checks after them show that neither the offset nor
    // the selection changed.
    table->scrollToRowAtIndexPath(row(4, 4), TableViewScrollPosition::Top, false);
    table->deselectRowAtIndexPath(row(4, 4), true);
    table->selectRowAtIndexPath(row(-1, 0), false, TableViewScrollPosition::None);
    EXPECT_EQ(table->contentOffset(), gfx::Point(0, 0));
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_FALSE(kit::tapRow(table, row(9, 0)));
}

TEST_F(Tables, ContentSizeCountsHeightsHeadersFootersAndTheTableHeaderAndFooterViews)
{
    rows->counts = {2, 3};
    rows->heights = {{row(1, 0), 100}, {row(0, 1), 0}};
    // Section 1 has a header height but no title, and section 0 a title but no height, so the
    // latter gets the table's own title height of 22.
    rows->headerHeights = {{1, 30}};
    rows->titles = {{0, "First"}};
    auto header = std::make_shared<View>(gfx::Rect(0, 0, 10, 44));
    auto footer = std::make_shared<View>(gfx::Rect(0, 0, 10, 60));
    table->setTableHeaderView(header);
    table->setTableFooterView(footer);
    table->reloadData();
    window->layoutIfNeeded();
    // 44 table header, 22 title header, 44 + 100, 30 header, 0 + 44 + 44, 60 table footer.
    EXPECT_EQ(table->contentSize().height, 44 + 22 + 144 + 30 + 88 + 60);
    EXPECT_EQ(table->rectForRowAtIndexPath(row(1, 0)), gfx::Rect(0, 44 + 22 + 44, 320, 100));
    // Above this row lie the table header, section 0 with its title, the header of 30, a row of
    // height 0 and one of 44: 44 + 22 + 144 + 30 + 0 + 44 = 284.
    EXPECT_EQ(table->rectForRowAtIndexPath(row(2, 1)), gfx::Rect(0, 44 + 22 + 144 + 30 + 44, 320, 44));
    // Both views were made 10 wide; the table stretches them to its own width and keeps only their
    // heights.
    EXPECT_EQ(header->frame(), gfx::Rect(0, 0, 320, 44));
    EXPECT_EQ(footer->frame(), gfx::Rect(0, 44 + 22 + 144 + 30 + 88, 320, 60));
    EXPECT_FALSE(table->cellForRowAtIndexPath(row(0, 1))) << "a row of no height has no cell";
}

TEST_F(Tables, ATappedRowIsHighlightedWhileTouchedThenSelectedOnce)
{
    rows->counts = {5};
    table->reloadData();
    window->layoutIfNeeded();
    auto second = cell(row(1));
    auto dispatcher = TouchDispatcher::forWindow(window);
    // A null target converts to window coordinates, which is what the window's dispatcher takes.
    gfx::Point point = second->convertPointToView(second->bounds().center(), nullptr);
    dispatcher->touchDown(0, point);
    EXPECT_TRUE(second->isHighlighted());
    EXPECT_TRUE(second->textLabel()->isHighlighted());
    dispatcher->touchUp(0, point);
    EXPECT_FALSE(second->isHighlighted());
    EXPECT_TRUE(second->isSelected());
    EXPECT_EQ(rows->selections, std::vector<IndexPath>{row(1)});
    EXPECT_EQ(table->indexPathForSelectedRow(), row(1));

    ASSERT_TRUE(kit::tapRow(table, row(3)));
    EXPECT_FALSE(second->isSelected()) << "one row is selected at a time";
    EXPECT_EQ(rows->selections, (std::vector<IndexPath>{row(1), row(3)}));

    table->deselectRowAtIndexPath(row(3), true);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    auto highlight = cell(row(3))->selectedBackgroundView();
    ASSERT_TRUE(highlight);
    // The alpha is 0 at once because it is the end value; only the presentation, read after 0.15
    // s, shows the fade still under way.
    EXPECT_EQ(highlight->alpha(), 0);
    kit::advance(0.15);
    EXPECT_GT(shownAlpha(*highlight), 0) << "an animated deselection fades";
}

TEST_F(Tables, ADragScrollsWithoutSelectingAndTapRowBringsAFarRowIntoView)
{
    kit::scrollBy(table, {0, 300});
    EXPECT_EQ(table->contentOffset(), gfx::Point(0, 300));
    EXPECT_TRUE(rows->selections.empty());
    for (const auto& visible : table->visibleCells())
        EXPECT_FALSE(visible->isHighlighted());

    // Row 500 starts at 22000, far below the view, so tapRow has to scroll before it can touch it.
    ASSERT_TRUE(kit::tapRow(table, row(500)));
    EXPECT_EQ(rows->selections, std::vector<IndexPath>{row(500)});
    // The bounds of a scroll view start at its content offset, so they can be compared directly
    // with a row's rectangle in the content.
    EXPECT_TRUE(table->bounds().contains(table->rectForRowAtIndexPath(row(500))));
}

TEST_F(Tables, PlainHeadersFloatAtTheTopOfTheirSectionAndAreNotClipped)
{
    rows->counts = {10, 10};
    // The tiny height is still more than zero, so the sections have headers while the rows barely
    // move: section 0 ends at 0.01 + 10 * 44 = 440.01.
    rows->headerHeights = {{0, 0.01}, {1, 0.01}};
    rows->headerViews = true;
    table->reloadData();
    window->layoutIfNeeded();
    auto first = table->viewWithTag(100);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->clipsToBounds());

    table->setContentOffset({0, 200});
    window->layoutIfNeeded();
    EXPECT_EQ(first->frame().minY(), 200) << "pinned to the top while its section is in view";
    // Subviews are ordered from back to front, so a cell found before the header is drawn behind
    // it.
    const auto& subviews = table->subviews();
    auto header = std::find(subviews.begin(), subviews.end(), first);
    for (const auto& visible : table->visibleCells())
        EXPECT_LT(std::find(subviews.begin(), subviews.end(), visible), header) << "in front of the cells";

    // Section 0 ends at 440.01; its header rides up with the end of the section.
    table->setContentOffset({0, 440});
    window->layoutIfNeeded();
    // The header's bottom may not pass the section's end at 440.01, and with a height of 0.01 its
    // top stops at 440.
    EXPECT_NEAR(first->frame().minY(), 440, 0.001);
    table->setContentOffset({0, 600});
    window->layoutIfNeeded();
    EXPECT_FALSE(first->superview()) << "gone once its section left the view";
    auto second = table->viewWithTag(101);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->frame().minY(), 600);

    // A tap on a pinned header selects nothing of the rows beneath it.
    rows->headerHeights = {{0, 30}, {1, 30}};
    table->reloadData();
    table->setContentOffset({0, 100});
    window->layoutIfNeeded();
    auto pinned = table->viewWithTag(100);
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->frame(), gfx::Rect(0, 100, 320, 30));
    // At offset 100 the pinned header covers window y 0 to 30, so y 15 hits it. The later tap at y
    // 45 is content y 145, and (145 - 30) / 44 puts it in row 2.
    ASSERT_TRUE(kit::tapAt(window, {160, 15}));
    EXPECT_TRUE(rows->selections.empty());
    ASSERT_TRUE(kit::tapAt(window, {160, 45}));
    EXPECT_EQ(rows->selections.size(), 1u);
}

TEST_F(Tables, ATitleWithoutAHeaderViewIsDrawnInAHeaderOfTheTable)
{
    rows->counts = {3, 3};
    // The title is a single space: it is not empty, so it still earns a header of the full title
    // height.
    rows->titles = {{1, " "}};
    table->reloadData();
    window->layoutIfNeeded();
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), 0);
    gfx::Rect header = table->rectForHeaderInSection(1);
    EXPECT_EQ(header, gfx::Rect(0, 132, 320, TableView::plainTitleHeight));
    // The table makes this header itself and gives it no tag the case knows, so it is looked for
    // by its frame.
    bool found = false;
    for (const auto& subview : table->subviews())
        found = found || subview->frame() == header;
    EXPECT_TRUE(found);
}

TEST_F(Tables, ScrollToRowPlacesItAtThePositionWithinTheContent)
{
    struct Case {
        int row;
        TableViewScrollPosition position;
        double offset;
    };
    // Row 100 covers 4400 to 4444, and its top, bottom or middle is lined up with that of the
    // 480-point view. The last two cases are clamped: row 999 would need offset 43956 but the
    // content ends at 43520, and row 0 at the bottom would need -436.
    const Case cases[] = {
        {100, TableViewScrollPosition::Top, 4400},
        {100, TableViewScrollPosition::Bottom, 4444 - 480},
        {100, TableViewScrollPosition::Middle, 4422 - 240},
        {999, TableViewScrollPosition::Top, 44000 - 480},
        {0, TableViewScrollPosition::Bottom, 0},
    };
    for (const auto& c : cases) {
        // Each case starts from the same offset, which is none of the expected ones, so a scroll
        // that does nothing cannot pass.
        table->setContentOffset({0, 1000});
        table->scrollToRowAtIndexPath(row(c.row), c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.offset) << c.row << " at " << int(c.position);
    }
    table->setContentOffset({0, 1000});
    // Row 25 covers 1100 to 1144, inside the visible 1000 to 1480.
    table->scrollToRowAtIndexPath(row(25), TableViewScrollPosition::None, false);
    EXPECT_EQ(table->contentOffset().y, 1000) << "a row in view stays";
    table->scrollToRowAtIndexPath(row(0), TableViewScrollPosition::Top, true);
    // An animated scroll has not moved yet when the call returns; the offset follows as time
    // advances.
    EXPECT_EQ(table->contentOffset().y, 1000);
    kit::advance(0.5);
    EXPECT_EQ(table->contentOffset().y, 0);
}

TEST_F(Tables, AnUpdateAsksTheHeightsAgainAndMovesEachCellToItsNewFrame)
{
    auto below = cell(row(3));
    ASSERT_TRUE(below);
    // Drops the frames set while the table first loaded, so the count below covers this update
    // alone.
    below->frames.clear();
    table->beginUpdates();
    rows->heights[row(1)] = 104;
    // Updates nest: the first endUpdates closes only this inner pair, and the new height must not
    // show until the outer one closes.
    table->beginUpdates();
    table->endUpdates();
    EXPECT_EQ(below->frame().minY(), 3 * 44) << "nothing changes before the outermost end";
    table->endUpdates();

    // Row 1 grew from 44 to 104, so everything below it moves down by 60: 132 becomes 192.
    EXPECT_EQ(below->frame(), gfx::Rect(0, 3 * 44 + 60, 320, 44));
    EXPECT_EQ(below->frames.size(), 1u) << "told its new frame once";
    EXPECT_EQ(table->contentSize().height, 44000 + 60);
    kit::advance(0.1);
    EXPECT_LT(below->layer()->presentation().position.y, below->frame().center().y) << "the move is animated";
    kit::advance(0.5);
    EXPECT_EQ(below->layer()->presentation().position.y, below->frame().center().y);
    EXPECT_EQ(cell(row(3)), below);
}

TEST_F(Tables, DeletedSectionsFadeOutAndTheirCellsGoBackToTheQueue)
{
    rows->counts = {3, 4};
    table->reloadData();
    window->layoutIfNeeded();
    auto gone = cell(row(0, 0));
    auto moved = cell(row(1, 1));
    // The data must already hold the new counts when the update is sent, since the table compares
    // them with the old ones and the changes named.
    rows->counts = {4};
    table->deleteSections({0}, TableViewRowAnimation::Fade);

    EXPECT_EQ(table->cellForRowAtIndexPath(row(1, 0)), moved) << "section 1 became section 0";
    EXPECT_EQ(moved->frame().minY(), 44);
    // The cell stays a subview while it fades although its alpha is already 0. It is removed, and
    // free for reuse, only after the animation ends.
    EXPECT_EQ(gone->alpha(), 0);
    EXPECT_EQ(gone->superview(), table) << "fading out";
    kit::advance(0.5);
    EXPECT_FALSE(gone->superview());
    std::vector<std::shared_ptr<TableViewCell>> queued;
    // Each cell handed out leaves the queue, so the loop ends once the queue is empty, and the
    // vector keeps the cells for the search below.
    while (auto reused = table->dequeueReusableCellWithIdentifier("row"))
        queued.push_back(reused);
    EXPECT_NE(std::find(queued.begin(), queued.end(), gone), queued.end());
    EXPECT_EQ(gone->alpha(), 1) << "back to full alpha on reuse";
    EXPECT_EQ(table->contentSize().height, 4 * 44);
}

TEST_F(Tables, InsertedAndReloadedRowsFadeInWhileTheRestShift)
{
    rows->counts = {4};
    table->reloadData();
    window->layoutIfNeeded();
    auto old = cell(row(2));
    auto last = cell(row(3));
    table->selectRowAtIndexPath(row(3), false, TableViewScrollPosition::None);
    rows->counts = {5};
    rows->asked.clear();
    table->beginUpdates();
    table->insertRowsAtIndexPaths({row(0)}, TableViewRowAnimation::Fade);
    // A reload names the row by its place before the update. Old row 2 therefore turns up as row 3
    // once the insertion at 0 is counted, and old row 3 as row 4.
    table->reloadRowsAtIndexPaths({row(2)}, TableViewRowAnimation::Fade);
    table->endUpdates();

    EXPECT_EQ(table->cellForRowAtIndexPath(row(4)), last);
    EXPECT_EQ(table->indexPathForSelectedRow(), row(4)) << "the selection moves with its row";
    auto inserted = cell(row(0));
    auto reloaded = cell(row(3));
    ASSERT_TRUE(inserted && reloaded);
    EXPECT_NE(reloaded, old);
    // The data source is asked only for the inserted and the reloaded row, both by their new
    // paths; the other rows keep their cells.
    EXPECT_EQ(rows->asked, (std::vector<IndexPath>{row(0), row(3)}));
    EXPECT_EQ(shownAlpha(*inserted), 0);
    kit::advance(0.5);
    EXPECT_EQ(shownAlpha(*inserted), 1);
    EXPECT_EQ(shownAlpha(*reloaded), 1);
    EXPECT_FALSE(old->superview());
}

TEST_F(Tables, CountsThatDoNotMatchTheUpdatesReloadInstead)
{
    rows->counts = {4};
    table->reloadData();
    foundation::LogCapture log;
    rows->counts = {7};
    // Four rows and one insertion make 5, not the 7 the data source reports, so the table logs
    // this and loads everything afresh.
    table->insertRowsAtIndexPaths({row(0)}, TableViewRowAnimation::Fade);
    EXPECT_TRUE(log.contains("do not match"));
    EXPECT_EQ(table->numberOfRowsInSection(0), 7);
    // There is no section 5 to delete, so this update cannot be applied either, and the table
    // still ends with its 7 rows, which take 308 points and all fit.
    table->deleteSections({5}, TableViewRowAnimation::None);
    EXPECT_EQ(table->visibleCells().size(), 7u);
}

TEST_F(Tables, ATableThatHasNotLoadedTakesUpdatesAsItsFirstLoad)
{
    auto fresh = std::make_shared<TableView>(gfx::Rect(0, 0, 320, 480));
    fresh->setDataSource(rows);
    foundation::LogCapture log;
    rows->counts = {8};
    // One insertion would not explain 8 rows, yet nothing is logged: without an earlier load there
    // are no old counts to disagree with.
    fresh->insertRowsAtIndexPaths({row(0)}, TableViewRowAnimation::Fade);
    EXPECT_EQ(fresh->numberOfRowsInSection(0), 8);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Tables, GroupedRowsAreInsetAndKnowTheirPlaceInTheGroup)
{
    auto grouped = std::make_shared<TableView>(gfx::Rect(0, 0, 320, 480), TableViewStyle::Grouped);
    rows->counts = {1, 3};
    grouped->setDataSource(rows);
    grouped->setDelegate(rows);
    window->addSubview(grouped);
    window->layoutIfNeeded();
    EXPECT_EQ(grouped->rectForRowAtIndexPath(row(0)).minX(), TableView::groupedInset);
    EXPECT_EQ(grouped->rectForRowAtIndexPath(row(0)).width(), 320 - 2 * TableView::groupedInset);
    EXPECT_EQ(grouped->cellForRowAtIndexPath(row(0))->groupPosition(), TableViewCellGroupPosition::Single);
    EXPECT_EQ(grouped->cellForRowAtIndexPath(row(0, 1))->groupPosition(), TableViewCellGroupPosition::Top);
    EXPECT_EQ(grouped->cellForRowAtIndexPath(row(1, 1))->groupPosition(), TableViewCellGroupPosition::Middle);
    EXPECT_EQ(grouped->cellForRowAtIndexPath(row(2, 1))->groupPosition(), TableViewCellGroupPosition::Bottom);
}

TEST_F(Tables, ASidewaysSwipeOnACellReachesItsRecogniserAndADragScrolls)
{
    rows->counts = {20};
    table->reloadData();
    window->layoutIfNeeded();
    auto swiped = cell(row(2));
    int swipes = 0;
    auto swipe = SwipeGestureRecognizer::make();
    swipe->setDirection(SwipeDirectionRight);
    swipe->addAction([&](GestureRecognizer&) { ++swipes; });
    swiped->addGestureRecognizer(swipe);

    kit::swipeHorizontally(swiped, 120);
    EXPECT_EQ(swipes, 1);
    EXPECT_EQ(table->contentOffset(), gfx::Point(0, 0));
    EXPECT_TRUE(rows->selections.empty()) << "the swipe took the touches from the table";

    // The path runs 200 points along the middle of the row, so it is its pace and not its
    // direction that keeps the recogniser from firing.
    kit::swipe(swiped, {40, 22}, {240, 22}, 6, 60);
    EXPECT_EQ(swipes, 1) << "too slow for a swipe";
    EXPECT_TRUE(rows->selections.empty()) << "and no tap either";
    EXPECT_FALSE(swiped->isHighlighted());

    kit::scrollBy(table, {0, 100});
    EXPECT_EQ(table->contentOffset(), gfx::Point(0, 100));
    EXPECT_EQ(swipes, 1);
}

TEST_F(Tables, ScrollIndicatorsShowWhileTheReaderScrollsAndFadeAfter)
{
    // Indicators are recognised only by their width, each match adding 1. Another subview exactly
    // that wide would be counted as well.
    auto indicators = [&] {
        int count = 0;
        for (const auto& subview : table->subviews())
            count += subview->frame().width() == ScrollView::indicatorThickness;
        return count;
    };
    table->setContentOffset({0, 500});
    EXPECT_EQ(indicators(), 0) << "a programmatic offset shows none";
    kit::drag(table, {0, -200}, 10, false);
    EXPECT_EQ(indicators(), 1);
    kit::advance(1);
    EXPECT_EQ(indicators(), 1) << "kept while the finger rests";
    // The drag left the finger down, so it is lifted here, at the table's centre moved up by the
    // drag's 200 points. The time the indicator lingers counts from this lift, with 0.1 s to spare
    // after the fade.
    TouchDispatcher::forWindow(window)->touchUp(0, {160, 40});
    kit::advance(ScrollView::indicatorLinger + ScrollView::indicatorFadeDuration + 0.1);
    EXPECT_EQ(indicators(), 0);
}

TEST(TableViewCells, DisclosureNarrowsTheContentAndUnchangedSettersLeaveTheLayout)
{
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "c");
    cell->setFrame(gfx::Rect(0, 0, 320, 44));
    cell->setSeparator(TableViewCellSeparatorStyle::SingleLine, gfx::Color::grey(0.8));
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    cell->layoutIfNeeded();
    // The accessory takes its width off the right side and the separator one point off the bottom,
    // hence 43.
    EXPECT_EQ(cell->contentView()->frame(), gfx::Rect(0, 0, 320 - TableViewCell::accessoryWidth, 43));
    EXPECT_EQ(cell->detailTextLabel(), nullptr);

    // These calls change nothing that the layout depends on, so none may ask for a new one;
    // otherwise each reuse would lay the cell out again for nothing.
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(TableViewCellSelectionStyle::Blue);
    cell->setSeparator(TableViewCellSeparatorStyle::SingleLine, gfx::Color::grey(0.8));
    cell->setFrame(gfx::Rect(0, 0, 320, 44));
    EXPECT_FALSE(cell->needsLayout());

    cell->setAccessoryType(TableViewCellAccessoryType::None);
    EXPECT_TRUE(cell->needsLayout());
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->contentView()->frame().width(), 320);
}

TEST(TableViewCells, SelectionShowsItsBackgroundUnlessTheStyleIsNone)
{
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "c");
    ASSERT_TRUE(cell->detailTextLabel());
    cell->setHighlighted(true);
    ASSERT_TRUE(cell->selectedBackgroundView());
    EXPECT_EQ(cell->selectedBackgroundView()->alpha(), 1);
    EXPECT_TRUE(cell->detailTextLabel()->isHighlighted());
    cell->setHighlighted(false);
    EXPECT_EQ(cell->selectedBackgroundView()->alpha(), 0);

    // With no selection style the cell still knows it is selected, but neither its background nor
    // its labels show it.
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setSelected(true);
    EXPECT_TRUE(cell->isSelected());
    EXPECT_EQ(cell->selectedBackgroundView()->alpha(), 0);
    EXPECT_FALSE(cell->textLabel()->isHighlighted());

    // Reuse has to undo the alpha as well as the selection, because a cell that faded out with a
    // deleted row comes back to the queue transparent.
    cell->setAlpha(0.3);
    cell->prepareForReuse();
    EXPECT_FALSE(cell->isSelected());
    EXPECT_EQ(cell->alpha(), 1);
}

namespace {

class Menu : public TableViewController {
public:
    using TableViewController::TableViewController;
    int numberOfRowsInSection(TableView&, int) override { return 3; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath&) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("Cell");
        return cell ? cell : std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Cell");
    }
};

} // namespace

TEST_F(Tables, ATableControllerServesItsTableAndClearsTheSelectionWhenItAppears)
{
    auto menu = std::make_shared<Menu>(TableViewStyle::Grouped);
    auto menuTable = menu->tableView();
    ASSERT_TRUE(menuTable);
    EXPECT_EQ(menuTable->style(), TableViewStyle::Grouped);
    EXPECT_EQ(menuTable->numberOfRowsInSection(0), 3);
    menuTable->selectRowAtIndexPath(row(1), false, TableViewScrollPosition::None);

    // The same call is made twice with only the flag changed, so the flag alone decides whether
    // the selection survives.
    menu->setClearsSelectionOnViewWillAppear(false);
    menu->viewWillAppear(false);
    EXPECT_EQ(menuTable->indexPathForSelectedRow(), row(1));
    menu->setClearsSelectionOnViewWillAppear(true);
    menu->viewWillAppear(false);
    EXPECT_FALSE(menuTable->indexPathForSelectedRow());
}

namespace {

// Keeps the cell of its first row itself and hands it back every time.
class KeptFirstRow : public Rows {
public:
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override
    {
        // Row 0 bypasses the queue and the counters of Rows. The kept cell has the same identifier
        // as the others, so if the table queued it, another row could be given it.
        return path.row() == 0 ? kept : Rows::cellForRowAtIndexPath(table, path);
    }
    std::shared_ptr<JournalCell> kept = std::make_shared<JournalCell>("row");
};

} // namespace

TEST_F(Tables, ACellTheDataSourceKeepsIsNeverHandedOutTwice)
{
    auto keeper = std::make_shared<KeptFirstRow>();
    table->setDataSource(keeper);
    table->setDelegate(keeper);
    table->reloadData();
    EXPECT_EQ(table->cellForRowAtIndexPath(row(0)), keeper->kept);
    // Row 0 ends at 44, so offset 600 takes the kept cell out of view and the return to 0 brings
    // it back through the data source.
    table->setContentOffset({0, 600});
    table->visibleCells();
    table->setContentOffset({0, 0});
    table->visibleCells();
    table->setContentOffset({0, 30});
    auto cells = table->visibleCells();
    // At offset 30 row 0 still shows while row 11, which starts at 484, comes into view and needs
    // a cell. If the kept cell were still queued, row 11 could take it and it would appear twice.
    EXPECT_EQ(std::count(cells.begin(), cells.end(), keeper->kept), 1);
    EXPECT_EQ(table->indexPathForCell(keeper->kept.get()), row(0));
}

TEST(TableViewUpdatesMapping, DeletionsNameOldPlacesAndInsertionsNewOnes)
{
    TableViewUpdates updates;
    updates.deletedSections = {0};
    updates.insertedSections = {2};
    updates.deletedRows = {row(1, 1), row(3, 1)};
    updates.insertedRows = {row(0, 0), row(2, 0)};
    struct Case {
        IndexPath old;
        std::optional<IndexPath> now;
    };
    // Take old row 4 of section 1: the deletions of rows 1 and 3 bring it to 2, the insertion at 0
    // to 3 and the one at 2 to 4. Its section becomes 0 because section 0 is deleted. Old row 0
    // only moves to 1, as the insertion at 2 lies below it.
    const Case cases[] = {
        {row(0, 0), std::nullopt}, // in a deleted section
        {row(1, 1), std::nullopt}, // deleted
        {row(0, 1), row(1, 0)},    // after the insertion at 0
        {row(2, 1), row(3, 0)},    // one deletion above it, two insertions at or above it
        {row(4, 1), row(4, 0)},
        {row(0, 2), row(0, 1)},    // section 2 moves up past the deleted one
        {row(0, 3), row(0, 3)},    // and section 3 stays, below the inserted 2
    };
    for (const auto& c : cases)
        EXPECT_EQ(updates.newIndexPath(c.old), c.now) << c.old.description();

    // Before: 2, 5, 1, 1 rows; after: 5 - 2 + 2 = 5, 1, a new section, 1.
    EXPECT_TRUE(updates.matches({2, 5, 1, 1}, {5, 1, 3, 1}));
    // The 3 rows of the new section have no old count to agree with, so only the surviving
    // sections and the number of sections can be wrong.
    EXPECT_FALSE(updates.matches({2, 5, 1, 1}, {6, 1, 3, 1})) << "one row too many";
    EXPECT_FALSE(updates.matches({2, 5, 1, 1}, {5, 1, 3})) << "a section too few";
    // Section 1 had rows 0 to 4. The counts are the ones that matched before, so the reload path
    // alone causes the refusal.
    updates.reloadedRows = {row(9, 1)};
    EXPECT_FALSE(updates.matches({2, 5, 1, 1}, {5, 1, 3, 1})) << "a reload beyond its section";
    updates.reloadedRows = {row(-1, 1)};
    EXPECT_FALSE(updates.matches({2, 5, 1, 1}, {5, 1, 3, 1}));
}
