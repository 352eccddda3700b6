/*
 * Drives a scroll view through simulated touches, wheel steps and direct calls, then compares its
 * offset and the order of its delegate calls with what is expected. The fixture puts a view of 320
 * by 480 in the window and gives it a delegate that journals what it hears. What happens after the
 * finger lifts runs on the test's clock, so a test advances that clock before it reads where the
 * view came to rest.
 */
#include "platform/ui/ScrollView.h"
#include "platform/ui/TestKit.h"
#include "tests/platform/ui/UIFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ui;
namespace kit = ui::testing;

namespace {

// Writes the delegate calls, folding runs of didScroll into one entry.
struct JournalDelegate : ScrollViewDelegate {
    // Folding makes the journal independent of how many steps a drag or an animation took. Only
    // neighbouring scrolls merge, so a scroll after another call is a new entry.
    void note(const std::string& call)
    {
        if (call == "scroll" && !calls.empty() && calls.back() == "scroll")
            return;
        calls.push_back(call);
    }
    void scrollViewDidScroll(ScrollView& view) override
    {
        note("scroll");
        // Kept for each call, folded or not, so that a short-lived extreme can still be found
        // afterwards.
        offsets.push_back(view.contentOffset());
    }
    void scrollViewWillBeginDragging(ScrollView&) override { note("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override
    {
        note(decelerate ? "didEndDragging:decelerate" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { note("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { note("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { note("didEndScrollingAnimation"); }

    std::vector<std::string> calls;
    std::vector<gfx::Point> offsets;
};

class ScrollViews : public testing_support::UIFixture {
protected:
    ScrollViews()
    {
        // The largest offset inside this content is 2000 - 480 = 1520.
        scrollView->setContentSize({320, 2000});
        scrollView->setDelegate(delegate);
        window->addSubview(scrollView);
    }

    double lowestOffset() const
    {
        // Starting at 0 means that 0 comes back when the view never went above its top.
        double lowest = 0;
        for (auto offset : delegate->offsets)
            lowest = std::min(lowest, offset.y);
        return lowest;
    }

    std::shared_ptr<ScrollView> scrollView = std::make_shared<ScrollView>(gfx::Rect(0, 0, 320, 480));
    std::shared_ptr<JournalDelegate> delegate = std::make_shared<JournalDelegate>();
};

// The two scroll entries are the drag and the movement after the release; the calls between them
// keep the two runs apart.
const std::vector<std::string> decelerating = {
    "willBeginDragging", "scroll", "didEndDragging:decelerate", "willBeginDecelerating", "scroll", "didEndDecelerating"};

} // namespace

TEST_F(ScrollViews, PullPastTheTopRubberBandsAndSpringsBack)
{
    kit::drag(scrollView, {0, 200}, 10);
    double pulled = lowestOffset();
    EXPECT_LT(pulled, -10) << "the content follows the finger past the top";
    EXPECT_GT(pulled, -190) << "but less than the finger moved";
    EXPECT_TRUE(scrollView->isDecelerating());

    kit::advance(1);
    EXPECT_EQ(scrollView->contentOffset(), gfx::Point(0, 0));
    EXPECT_FALSE(scrollView->isDecelerating());
    EXPECT_EQ(delegate->calls, decelerating);
}

TEST_F(ScrollViews, FlickDeceleratesOnTheClockAndComesToRestInsideTheContent)
{
    // Five steps with no rest before the lift leave speed for the deceleration. A finger moving up
    // raises the offset.
    kit::drag(scrollView, {0, -300}, 5);
    double released = scrollView->contentOffset().y;
    kit::advance(0.2);
    double moving = scrollView->contentOffset().y;
    EXPECT_GT(moving, released) << "it goes on after the finger lifted";
    kit::advance(10);
    double resting = scrollView->contentOffset().y;
    EXPECT_GT(resting, moving);
    EXPECT_LE(resting, 2000 - 480);
    // One more second shows that the position just read was final and not a slow moment on the
    // way.
    kit::advance(1);
    EXPECT_EQ(scrollView->contentOffset().y, resting) << "at rest";
    EXPECT_EQ(delegate->calls, decelerating);
}

TEST_F(ScrollViews, FingerThatStoodStillBeforeLiftingLeavesNothingToDecelerate)
{
    scrollView->setContentOffset({0, 500});
    // Setting the offset is itself journaled as a scroll, which would otherwise stand before
    // willBeginDragging.
    delegate->calls.clear();
    // The finger rests for 0.5 seconds before it lifts, so no speed is left and the result is
    // exactly 500 + 50.
    kit::drag(scrollView, {0, -50}, 20, true, 0.5);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willBeginDragging", "scroll", "didEndDragging"}));
    EXPECT_EQ(scrollView->contentOffset(), gfx::Point(0, 550));
}

TEST_F(ScrollViews, PagingSnapsToTheNearestOrTheFlickedPage)
{
    // Pages lie at 0, 320 and 640. Content as tall as the view leaves nothing to scroll
    // vertically.
    scrollView->setContentSize({960, 480});
    scrollView->setPagingEnabled(true);
    struct Case {
        double distance;
        int steps;
        double expected;
    };
    const Case cases[] = {
        {-100, 60, 0},   // slow and short of half a page: back
        {-200, 30, 320}, // past half a page
        {-60, 2, 320},   // short but fast: the next page
    };
    // Half a page is 160, so 200 goes on and 100 goes back, while 60 gets to the next page by
    // speed alone. The offset is reset before the journal is cleared, so that a scroll caused by
    // the reset does not stay in it.
    for (const auto& c : cases) {
        scrollView->setContentOffset({0, 0});
        delegate->calls.clear();
        kit::drag(scrollView, {c.distance, 0}, c.steps);
        kit::advance(1);
        EXPECT_EQ(scrollView->contentOffset(), gfx::Point(c.expected, 0)) << c.distance << " in " << c.steps;
        EXPECT_EQ(delegate->calls.back(), "didEndDecelerating");
    }
}

TEST_F(ScrollViews, ProgrammaticOffsetsAreNotClampedAndAnimatedOnesEndWithTheirOwnCall)
{
    scrollView->setContentOffset({0, -80});
    EXPECT_EQ(scrollView->contentOffset(), gfx::Point(0, -80));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"scroll"}));

    delegate->calls.clear();
    // The animation starts from the -80 set above, which is why that is the lower bound of the
    // halfway check.
    scrollView->setContentOffset({0, 600}, true);
    kit::advance(0.1);
    double halfway = scrollView->contentOffset().y;
    EXPECT_GT(halfway, -80);
    EXPECT_LT(halfway, 600);
    kit::advance(1);
    EXPECT_EQ(scrollView->contentOffset(), gfx::Point(0, 600));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"scroll", "didEndScrollingAnimation"}));

    delegate->calls.clear();
    // The view moves just far enough: the rectangle ends at 1600, so the offset becomes 1600 - 480
    // = 1120. The next rectangle spans 1200 to 1300, inside the visible 1120 to 1600, so nothing
    // moves.
    scrollView->scrollRectToVisible({0, 1500, 320, 100}, false);
    EXPECT_EQ(scrollView->contentOffset(), gfx::Point(0, 1600 - 480));
    scrollView->scrollRectToVisible({0, 1200, 320, 100}, false);
    EXPECT_EQ(scrollView->contentOffset(), gfx::Point(0, 1600 - 480)) << "already visible";
}

TEST_F(ScrollViews, WheelScrollsWithinTheContentOnly)
{
    // The result tells whether the wheel moved anything. The 5000 below is cut to 1520, unlike an
    // offset set directly, which may lie outside the content.
    EXPECT_FALSE(scrollView->scrollByWheel({0, -40})) << "already at the top";
    EXPECT_TRUE(scrollView->scrollByWheel({0, 5000}));
    EXPECT_EQ(scrollView->contentOffset(), gfx::Point(0, 2000 - 480));
}

TEST_F(ScrollViews, ADragGoesToTheInnermostViewThatScrollsAlongIt)
{
    // A page of a horizontal pager that scrolls vertically itself.
    scrollView->setContentSize({960, 480});
    scrollView->setPagingEnabled(true);
    auto page = std::make_shared<ScrollView>(gfx::Rect(0, 0, 320, 480));
    page->setContentSize({320, 2000});
    scrollView->addSubview(page);

    // Resting before the lift keeps the page at exactly 150 instead of coasting on.
    kit::drag(page, {0, -150}, 10, true, 0.2);
    EXPECT_EQ(page->contentOffset(), gfx::Point(0, 150));
    EXPECT_EQ(scrollView->contentOffset(), gfx::Point(0, 0));

    // The page's content is no wider than the page, so a sideways drag finds nothing to move there
    // and goes to the pager around it, where 200 is past half of 320.
    kit::drag(page, {-200, 0}, 30);
    kit::advance(1);
    EXPECT_EQ(scrollView->contentOffset(), gfx::Point(320, 0)) << "the sideways drag turned the page";
    EXPECT_EQ(page->contentOffset(), gfx::Point(0, 150));
}
