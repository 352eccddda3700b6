/*
 * Drives a table view that reports pulls past its top and bottom, offers a refresh control and
 * carries a loader in its footer. The tests move the content offset directly or by a simulated
 * drag, and a recording delegate notes each report in order. The reports depend on state kept from
 * one offset to the next, so the steps within a test cannot be reordered. Loader fades run on the
 * test kit's clock, which the tests advance by hand.
 */
#include "kit/ZNLoaderView.h"
#include "kit/ZNTableView.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TestKit.h"
#include "tests/kit/KitFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

namespace kit = ui::testing;

namespace {

// Rows of 44 points; the number is up to the test.
class Rows : public ui::TableViewDataSource {
public:
    int numberOfRowsInSection(ui::TableView&, int) override { return rows; }
    // A cell is made only when none is waiting for reuse, and it carries the same identifier so
    // that it can be dequeued later.
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath&) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        return cell ? cell : std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
    }
    // Changing this does not reach the table by itself; it takes a reloadData(), which showRows()
    // makes.
    int rows = 0;
};

// Writes "scroll", "top", "bottom" and "refresh" as the table reports them.
class Journal : public ZNTableViewDelegate {
public:
    void zandelTableViewDidScroll(ZNTableView&) override { calls.push_back("scroll"); }
    void zandelTableViewDidScrollToTop(ZNTableView&) override { calls.push_back("top"); }
    void zandelTableViewDidScrollToBottom(ZNTableView&) override { calls.push_back("bottom"); }
    // Keeps the control as well, so that a test can check it is the table's own.
    void zandelTableRefresh(ZNTableView&, const std::shared_ptr<ui::RefreshControl>& control) override
    {
        calls.push_back("refresh");
        controls.push_back(control);
    }
    // The reports other than the scrolls.
    std::vector<std::string> reports() const
    {
        std::vector<std::string> found;
        for (const auto& call : calls) {
            if (call != "scroll")
                found.push_back(call);
        }
        return found;
    }

    std::vector<std::string> calls;
    std::vector<std::shared_ptr<ui::RefreshControl>> controls;
};

// Owns the data source, the delegate and the table. The journal has to be owned here because the
// table holds its delegate weakly. The table is put in a window and laid out so that its content
// size is up to date when offsets are set.
class PullAwareTables : public kit_testing::KitFixture {
protected:
    PullAwareTables()
    {
        table->setDataSource(rows);
        table->setZandelDelegate(journal);
        window->addSubview(table);
        window->layoutIfNeeded();
    }
    // The journal is cleared last, so that anything reported during the reload or the layout does
    // not count towards the test. It uses the journal, so call it before a test lets the journal
    // go.
    void showRows(int count)
    {
        rows->rows = count;
        table->reloadData();
        window->layoutIfNeeded();
        journal->calls.clear();
    }

    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<ZNTableView> table = ZNTableView::make(gfx::Rect(0, 0, 320, 400));
};

} // namespace

TEST_F(PullAwareTables, TopIsReportedOncePerPullAndReleasedOnlyPastTwentyPoints)
{
    showRows(100);
    struct Step {
        double offset;
        std::vector<std::string> reports;
        bool atTop;
    };
    // The top is reported past the pull length of 100, so -101 reports. It then stays held: going
    // back to -10 and out again to -120 is silent, and 20 still holds it. Only 21 releases it,
    // after which -101 reports anew.
    const Step steps[] = {
        {-101, {"top"}, true},
        {-150, {}, true},
        {-10, {}, true},
        {-120, {}, true},
        {20, {}, true},
        {21, {}, false},
        {-101, {"top"}, true},
    };
    for (const auto& step : steps) {
        journal->calls.clear();
        table->setContentOffset({0, step.offset});
        // The scroll is passed on before any report that the same offset causes.
        EXPECT_EQ(journal->calls.front(), "scroll") << step.offset;
        EXPECT_EQ(journal->reports(), step.reports) << step.offset;
        EXPECT_EQ(table->isScrolledAtTop(), step.atTop) << step.offset;
    }
}

TEST_F(PullAwareTables, BottomIsReportedOnceUntilReleasedAndAlternatesInTheOverlappingBand)
{
    showRows(100); // 4400 points of content in a 400-point table: the end is at 4000.
    struct Step {
        double offset;
        std::vector<std::string> reports;
    };
    // Report past 2 points beyond the end, release under 20 points beyond it: between the
    // two every other change reports, as specified.
    const Step steps[] = {
        {4001, {}},
        {4003, {"bottom"}},
        {4005, {}},
        {4007, {"bottom"}},
        {4030, {}},
        {4040, {}},
        {3990, {}},
        {4010, {"bottom"}},
    };
    for (const auto& step : steps) {
        journal->calls.clear();
        table->setContentOffset({0, step.offset});
        EXPECT_EQ(journal->reports(), step.reports) << step.offset;
    }
}

// Two rows make 88 points in a 400-point table, which puts the end at 88 - 400 = -312. Offset 1 is
// thus 313 past the end and reports the bottom. At -101 the offset is still 211 past, too far to
// release it, but the top report clears the bottom, which then reports again and clears the top.
// That is why -110 brings both once more.
TEST_F(PullAwareTables, ShortContentReportsTheBottomAtOnceAndAfterEveryTopPull)
{
    showRows(2);
    table->setContentOffset({0, 1});
    EXPECT_EQ(journal->reports(), std::vector<std::string>{"bottom"});
    journal->calls.clear();
    table->setContentOffset({0, -101});
    EXPECT_EQ(journal->reports(), (std::vector<std::string>{"top", "bottom"}));
    EXPECT_FALSE(table->isScrolledAtTop()) << "the bottom report clears the top";
    journal->calls.clear();
    table->setContentOffset({0, -110});
    EXPECT_EQ(journal->reports(), (std::vector<std::string>{"top", "bottom"}));
}

// A negative length is dropped and the former value stays, here the defaults of 100 and 2.
// setDefaultConfiguration() also overwrites a length set earlier, so custom lengths have to be set
// after it.
TEST_F(PullAwareTables, PullLengthsIgnoreNegativeValues)
{
    table->setTopPullLength(-5);
    EXPECT_EQ(table->topPullLength(), 100);
    table->setBottomPullLength(-1);
    EXPECT_EQ(table->bottomPullLength(), 2);
    table->setTopPullLength(50);
    EXPECT_EQ(table->topPullLength(), 50);
    table->setDefaultConfiguration();
    EXPECT_EQ(table->topPullLength(), 100);
}

TEST_F(PullAwareTables, OneObservationAndOneRefreshControlHoweverOftenTheTableIsConfigured)
{
    showRows(30);
    // Both calls configure a table that make() has already set up. Neither may add a second
    // refresh control or a second observer of the offset.
    table->setDefaultConfiguration();
    table->awakeFromNib();
    int controls = 0;
    for (const auto& subview : table->subviews())
        controls += std::dynamic_pointer_cast<ui::RefreshControl>(subview) != nullptr;
    EXPECT_EQ(controls, 1);
    // A second observer would write "scroll" twice for this one change.
    table->setContentOffset({0, 5});
    EXPECT_EQ(journal->calls, std::vector<std::string>{"scroll"}) << "one observation of the offset";
    // Returns to rest and clears the journal, so that only the drag's own reports are compared.
    table->setContentOffset({0, 0});
    journal->calls.clear();

    kit::drag(table, {0, 300}, 20, false);
    EXPECT_EQ(journal->reports(), (std::vector<std::string>{"refresh", "top"})) << "the control refreshes at 60 points, the top is 100";
    ASSERT_EQ(journal->controls.size(), 1u);
    EXPECT_EQ(journal->controls.front(), table->refreshControl());
    EXPECT_TRUE(table->refreshControl()->isRefreshing());
}

// Resetting the fixture's pointer drops the last reference, and the journal must not be used after
// that. An offset of -150 is past the pull length, so the table still marks itself as at the top
// although nobody is told.
TEST_F(PullAwareTables, TheDelegateIsHeldWeaklyAndAGoneOneHearsNothing)
{
    showRows(30);
    std::weak_ptr<Journal> watched = journal;
    journal.reset();
    EXPECT_TRUE(watched.expired()) << "the table does not keep its delegate alive";
    table->setContentOffset({0, -150});
    EXPECT_FALSE(table->zandelDelegate());
    EXPECT_TRUE(table->isScrolledAtTop()) << "the table keeps its own state";
}

TEST_F(PullAwareTables, TheFooterLoaderIsReplacedHiddenAndRemovedWithItsField)
{
    showRows(30);
    table->setBottomLoader(ZNLoaderTypeDots);
    auto first = table->bottomLoaderView();
    ASSERT_TRUE(first);
    EXPECT_EQ(table->tableFooterView(), first);
    EXPECT_TRUE(first->isHidden());
    // The loader takes up room even while hidden: 30 * 44 = 1320 points of rows plus its own
    // height.
    EXPECT_EQ(table->contentSize().height, 30 * 44 + ZNTableView::loaderHeight);

    table->setBottomLoader(ZNLoaderTypeDots);
    // The test still holds the first loader, so its address cannot be reused and the comparison
    // really tells two objects apart.
    EXPECT_NE(table->bottomLoaderView(), first) << "a new loader for the same type";
    EXPECT_TRUE(table->bottomLoaderView()->isHidden());

    // The footer's width follows the table's at the next layout, while its height stays fixed.
    table->setFrame({0, 0, 300, 400});
    window->layoutIfNeeded();
    EXPECT_EQ(table->bottomLoaderView()->frame().size, gfx::Size(300, ZNTableView::loaderHeight));

    table->setBottomLoader(ZNLoaderTypeNone);
    EXPECT_FALSE(table->bottomLoaderView());
    EXPECT_FALSE(table->tableFooterView());
    // With the loader gone, neither a layout nor a request to show it may bring it back or fail,
    // and the content shrinks to the 1320 points of rows.
    table->setNeedsLayout();
    window->layoutIfNeeded();
    table->setBottomLoaderHidden(false, true);
    EXPECT_EQ(table->contentSize().height, 30 * 44);
}

TEST_F(PullAwareTables, AShowDuringTheHidesFadeKeepsTheLoaderShown)
{
    showRows(30);
    table->setBottomLoader(ZNLoaderTypeDots);
    auto loader = table->bottomLoaderView();
    table->setBottomLoaderHidden(false, true);
    kit::advance(1);
    table->setBottomLoaderHidden(true, true);
    EXPECT_FALSE(loader->isAnimating()) << "stops at once, not at the end of the fade";
    // Stops partway through the fade, so the hide has yet to finish when the show begins. Its end
    // must not hide the loader again, which the checks a second later would reveal.
    kit::advance(0.2);
    table->setBottomLoaderHidden(false, true);
    kit::advance(1);
    EXPECT_FALSE(loader->isHidden());
    EXPECT_EQ(loader->alpha(), 1);
    EXPECT_TRUE(loader->isAnimating());

    // This time the hide runs to its end, leaving the loader hidden with alpha 0. The show that
    // follows without animation changes only the hidden state.
    table->setBottomLoaderHidden(true, true);
    kit::advance(1);
    EXPECT_TRUE(loader->isHidden());
    table->setBottomLoaderHidden(false, false);
    EXPECT_FALSE(loader->isHidden());
    EXPECT_EQ(loader->alpha(), 0) << "a show without animation leaves the faded alpha";
}

TEST_F(PullAwareTables, TheKitsResourceBundleIsFoundOnlyWhenTheMainBundleHasIt)
{
    // These checks must come before the folder is made. The later lookup succeeds in the same
    // process, so a failed search is not remembered.
    EXPECT_FALSE(ZNTableView::UIBundle());
    EXPECT_FALSE(ZNTableView::URLForUIBundleResouceWithName("pull"));
    auto folder = foundation::Bundle::main().resourcePath() / "ZNUIBundle.bundle";
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is looked up.
    std::ofstream(folder / "pull") << "arrow";
    ASSERT_TRUE(ZNTableView::UIBundle());
    EXPECT_EQ(ZNTableView::URLForUIBundleResouceWithName("pull"), folder / "pull");
    // A name that climbs out of the bundle's folder gives no URL.
    EXPECT_FALSE(ZNTableView::URLForUIBundleResouceWithName("../Info.plist"));
}
