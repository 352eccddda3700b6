/*
 * Checks where a popover's panel is placed and how the controller shows, dismisses and reports it.
 * The placement table calls the geometry function alone. The other tests present from a toolbar
 * button or a rectangle in an iPad-sized window, then step the clock to look at the states before,
 * during and after the fade. A recording delegate and a recording content controller keep what
 * they are told, so order and repetition can be compared.
 */
#include "platform/foundation/DeviceProfile.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/PopoverPanel.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"
#include "tests/platform/ui/UIFixture.h"
#include "tests/support/GraphicsPrinting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;
using gfx::Rect;
namespace kit = ui::testing;

namespace {

// Where the panel goes for an anchor in a window's area: side, frame, arrow tip, content.
TEST(PopoverPlacementTable, TakesTheFirstPermittedSideWithRoomAndKeepsInsideTheArea)
{
    // The expected frames follow from the content plus the panel's border: 16 across the arrow's
    // axis and 29 along it, arrow included. So 380 x 240 becomes 396 x 269 with the arrow on top,
    // and 200 x 100 becomes 229 x 116 with it on the left.
    struct Case {
        const char* what;
        Rect anchor;
        Rect area;
        gfx::Size content;
        unsigned permitted;
        // The side the arrow points to, not the side the panel lies on: Up means the panel hangs
        // below its anchor.
        PopoverArrowDirection side;
        // The panel is centred on the anchor, then pushed inside the area. In the first row the
        // anchor's middle is 722, so centring gives x = 722 - 198 = 524; the area ends at 758, so
        // x becomes 758 - 396 = 362.
        Rect frame;
        // Measured from the frame's left or top edge along the side that carries the arrow, and
        // kept at least 21 from either end. The first row gives 722 - 362 = 360. An anchor centred
        // at 5 with the frame at 10 would give -5 and gets 21; at the far corner 126 becomes 116 -
        // 21 = 95.
        double arrow;
        // The content size left after shrinking. With only 100 - 10 = 90 to the left of the
        // anchor, the width is 90 - 29 = 61. When no side fits, 226 below beats 180 above, which
        // leaves 300 - 16 = 284 by 226 - 29 = 197.
        gfx::Size fitted;
    };
    const Rect pad(10, 20, 748, 994);
    const Rect padLandscape(10, 20, 1004, 738);
    const Rect phone(10, 20, 300, 450);
    const Case cases[] = {
        {"pad, button in a top toolbar: below it", {700, 20, 44, 44}, pad, {380, 240}, PopoverArrowDirectionUp,
            PopoverArrowDirectionUp, {362, 64, 396, 269}, 360, {380, 240}},
        {"pad, button in a bottom toolbar, any side: above it", {20, 980, 44, 44}, pad, {380, 240},
            PopoverArrowDirectionAny, PopoverArrowDirectionDown, {10, 711, 396, 269}, 32, {380, 240}},
        {"pad landscape, middle of the screen: below", {500, 300, 20, 20}, padLandscape, {380, 240},
            PopoverArrowDirectionAny, PopoverArrowDirectionUp, {312, 320, 396, 269}, 198, {380, 240}},
        {"only left and right permitted, anchor near the left edge: right of it", {10, 200, 30, 30}, phone,
            {200, 100}, PopoverArrowDirectionLeft | PopoverArrowDirectionRight, PopoverArrowDirectionLeft,
            {40, 157, 229, 116}, 58, {200, 100}},
        {"only right permitted with too little room left of the anchor: shrinks", {100, 200, 30, 30}, phone,
            {200, 100}, PopoverArrowDirectionRight, PopoverArrowDirectionRight, {10, 157, 90, 116}, 58, {61, 100}},
        {"phone, no side fits: the side with most room, shrunk", {0, 200, 320, 44}, phone, {300, 420},
            PopoverArrowDirectionAny, PopoverArrowDirectionUp, {10, 244, 300, 226}, 150, {284, 197}},
        {"arrow kept clear of the corner at the area's edge", {0, 40, 10, 10}, phone, {100, 100},
            PopoverArrowDirectionUp, PopoverArrowDirectionUp, {10, 50, 116, 129}, 21, {100, 100}},
        {"arrow kept clear of the far corner", {315, 40, 10, 10}, phone, {100, 100}, PopoverArrowDirectionUp,
            PopoverArrowDirectionUp, {194, 50, 116, 129}, 95, {100, 100}},
        {"no permitted side counts as any", {140, 200, 40, 40}, phone, {100, 100}, 0, PopoverArrowDirectionUp,
            {102, 240, 116, 129}, 58, {100, 100}},
    };
    for (const auto& c : cases) {
        auto placement = PopoverPlacement::place(c.anchor, c.area, c.content, c.permitted);
        EXPECT_EQ(placement.arrowDirection, c.side) << c.what;
        EXPECT_EQ(placement.frame, c.frame) << c.what;
        EXPECT_DOUBLE_EQ(placement.arrowPosition, c.arrow) << c.what;
        EXPECT_EQ(placement.contentSize, c.fitted) << c.what;
    }
}

struct RecordingDelegate : PopoverControllerDelegate {
    void popoverControllerDidDismissPopover(PopoverController& popover) override
    {
        // Recorded before the reset below, which may destroy the popover. From then on the pointer
        // may only be counted or compared, not followed.
        dismissed.push_back(&popover);
        if (releaseInCallback)
            kept.reset();
    }
    std::vector<PopoverController*> dismissed;
    bool releaseInCallback = false;
    std::shared_ptr<PopoverController> kept;
};

struct RecordingContent : ViewController {
    // Only these two of the appearance calls are recorded, so the expected lists hold no
    // did-appear or will-disappear.
    void viewWillAppear(bool) override { calls.push_back("willAppear"); }
    void viewDidDisappear(bool) override { calls.push_back("didDisappear"); }
    std::vector<std::string> calls;
};

// An iPad window with a toolbar at the top holding an "Apps" button on the right, and a
// plain view filling the rest.
class SystemPopover : public testing_support::UIFixture {
protected:
    SystemPopover()
    {
        foundation::DeviceProfile::setCurrent(foundation::DeviceProfile::ipad());
        window->setFrame(Rect(0, 0, 768, 1024));
        window->addSubview(screen);
        auto space = BarButtonItem::withSystemItem(BarButtonSystemItem::FixedSpace);
        // The flexible space pushes the button to the right and this fixed one holds it 60 off the
        // end. Its middle is still too near the edge for a centred panel, so the arrow has to sit
        // off centre.
        space->setWidth(60);
        toolbar->setItems({BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace), apps, space});
        window->addSubview(toolbar);
        // Gives the toolbar's item views their frames before a test uses one as an anchor. The
        // window now has two subviews, the count that later tests expect once the overlay is gone.
        window->layoutIfNeeded();
        popover->setDelegate(delegate);
        popover->setPopoverContentSize({380, 240});
    }

    std::shared_ptr<View> screen = std::make_shared<View>(Rect(0, 44, 768, 980));
    std::shared_ptr<Toolbar> toolbar = std::make_shared<Toolbar>(Rect(0, 0, 768, 44));
    std::shared_ptr<BarButtonItem> apps = BarButtonItem::withTitle("Apps");
    std::shared_ptr<RecordingContent> content = std::make_shared<RecordingContent>();
    std::shared_ptr<PopoverController> popover = PopoverController::initWithContentViewController(content);
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(SystemPopover, FromABarButtonItemItPointsAtTheButtonWithTheContentInItsPanel)
{
    popover->presentPopoverFromBarButtonItem(apps, PopoverArrowDirectionUp, true);
    ASSERT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverArrowDirection(), PopoverArrowDirectionUp);
    auto panel = popover->panel();
    ASSERT_TRUE(panel);
    auto button = toolbar->viewForItem(*apps);
    // A null target view converts to window coordinates, so button and panel can be compared
    // although they have different parents.
    Rect buttonInWindow = button->convertRectToView(button->bounds(), nullptr);
    Rect panelInWindow = panel->convertRectToView(panel->bounds(), nullptr);
    EXPECT_EQ(panelInWindow.minY(), buttonInWindow.maxY());
    EXPECT_DOUBLE_EQ(panelInWindow.minX() + panel->placement().arrowPosition, buttonInWindow.midX());
    EXPECT_EQ(content->view()->frame().size, gfx::Size(380, 240));
    EXPECT_TRUE(content->view()->isDescendantOfView(panel.get()));
    EXPECT_EQ(content->view()->window(), window);
    kit::advance(0.2);
    EXPECT_EQ(content->calls, std::vector<std::string>{"willAppear"});

    auto image = kit::renderKeyWindow();
    ASSERT_TRUE(image);
    // Eight points below the panel's top lies within the arrow. Window points are used as pixel
    // positions unchanged.
    auto tip = image->pixelAt(int(panelInWindow.minX() + panel->placement().arrowPosition), int(panelInWindow.minY() + 8));
    // The three channels add up to 3 at most, so below 1.5 is darker than middle grey, and above
    // 2.5 in the next check is close to white.
    EXPECT_LT(tip.red + tip.green + tip.blue, 1.5) << "the arrow is drawn dark: " << tip.description();
    auto well = image->pixelAt(int(panelInWindow.midX()), int(panelInWindow.midY()));
    EXPECT_GT(well.red + well.green + well.blue, 2.5) << "the content's well is white: " << well.description();
}

TEST_F(SystemPopover, ATouchOutsideClosesItOnceAndTellsTheDelegateAfterTheFade)
{
    popover->presentPopoverFromBarButtonItem(apps, PopoverArrowDirectionAny, true);
    kit::advance(0.2);
    EXPECT_TRUE(kit::tap(content->view())) << "touches inside the panel go to the content";
    EXPECT_TRUE(popover->isPopoverVisible());

    // Far below the panel, which is 269 high and hangs from the toolbar.
    EXPECT_TRUE(kit::tapAt(window, {100, 600}));
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_TRUE(delegate->dismissed.empty()) << "told only once the panel has gone";
    // The two steps bracket the end of the fade: nothing is reported after 0.1 s, and the report
    // has come by 0.1 + 0.15 = 0.25 s.
    kit::advance(0.1);
    EXPECT_TRUE(delegate->dismissed.empty());
    kit::advance(0.15);
    EXPECT_EQ(delegate->dismissed, std::vector<PopoverController*>{popover.get()});
    EXPECT_EQ(content->view()->window(), nullptr);
    EXPECT_EQ(content->calls, (std::vector<std::string>{"willAppear", "didDisappear"}));
    EXPECT_EQ(window->subviews().size(), 2u) << "the overlay went with the panel";

    // Dismissing a popover that is already closed must not report a second time.
    popover->dismissPopoverAnimated(true);
    kit::advance(0.3);
    EXPECT_EQ(delegate->dismissed.size(), 1u);
}

TEST_F(SystemPopover, ADismissalInCodeIsNotReportedAndRepeatingItDoesNothing)
{
    popover->dismissPopoverAnimated(true);
    kit::advance(0.3);
    EXPECT_FALSE(popover->isPopoverVisible()) << "one never shown is left as it is";

    popover->presentPopoverFromRect(Rect(0, 0, 40, 40), screen, PopoverArrowDirectionAny, false);
    ASSERT_TRUE(popover->isPopoverVisible());
    popover->dismissPopoverAnimated(true);
    // The second call asks for no animation, yet must not cut short the fade that the first one
    // started.
    popover->dismissPopoverAnimated(false);
    EXPECT_TRUE(popover->panel()) << "the fade-out goes on";
    kit::advance(0.25);
    EXPECT_FALSE(popover->panel());
    EXPECT_TRUE(delegate->dismissed.empty());
    EXPECT_EQ(window->subviews().size(), 2u);

    popover->presentPopoverFromRect(Rect(0, 0, 40, 40), screen, PopoverArrowDirectionAny, true);
    EXPECT_TRUE(popover->isPopoverVisible()) << "it can be shown again";
}

TEST_F(SystemPopover, AShownPopoverOutlivesItsOwnerUntilItsDismissalHasFinished)
{
    std::weak_ptr<PopoverController> weak = popover;
    // After the fixture's pointer is reset, this is the test's last owning reference. The delegate
    // drops it during the callback, so the weak pointer expires only if the controller and its
    // finished fade hold nothing either.
    delegate->kept = popover;
    delegate->releaseInCallback = true;
    popover->presentPopoverFromRect(Rect(300, 300, 40, 40), screen, PopoverArrowDirectionAny, false);
    popover.reset();
    ASSERT_FALSE(weak.expired());

    EXPECT_TRUE(kit::tapAt(window, {700, 1000}));
    kit::advance(0.25);
    EXPECT_EQ(delegate->dismissed.size(), 1u);
    EXPECT_TRUE(weak.expired()) << "released by the delegate from inside its callback";
}

TEST_F(SystemPopover, PresentingDuringTheFadeOutKeepsItShown)
{
    popover->presentPopoverFromRect(Rect(300, 300, 40, 40), screen, PopoverArrowDirectionAny, false);
    popover->dismissPopoverAnimated(true);
    kit::advance(0.1);
    popover->presentPopoverFromRect(Rect(300, 600, 40, 40), screen, PopoverArrowDirectionAny, true);
    // 0.4 s after the dismissal, past the point where the first fade would have ended. Its
    // completion must not take away the panel that was presented in the meantime.
    kit::advance(0.3);
    EXPECT_TRUE(popover->isPopoverVisible());
    ASSERT_TRUE(popover->panel());
    EXPECT_EQ(popover->panel()->window(), window);
    EXPECT_EQ(content->view()->window(), window);
}

TEST_F(SystemPopover, WhenTheWindowTurnsThePanelFollowsItsButton)
{
    popover->presentPopoverFromBarButtonItem(apps, PopoverArrowDirectionUp, false);
    window->setFrame(Rect(0, 0, 1024, 768));
    toolbar->setFrame(Rect(0, 0, 1024, 44));
    // Both frames must be set before this layout pass, which moves the button and lets the panel
    // take its place from it.
    window->layoutIfNeeded();
    auto button = toolbar->viewForItem(*apps);
    Rect buttonInWindow = button->convertRectToView(button->bounds(), nullptr);
    auto panel = popover->panel();
    ASSERT_TRUE(panel);
    // The panel's frame is compared with window coordinates without conversion, which holds as
    // long as its superview starts at the window's origin.
    EXPECT_DOUBLE_EQ(panel->frame().minX() + panel->placement().arrowPosition, buttonInWindow.midX());
    EXPECT_EQ(panel->frame().minY(), buttonInWindow.maxY());
}

TEST_F(SystemPopover, WithoutAnAnchorInAWindowNothingIsShown)
{
    // Three ways to have no usable anchor: an item in no toolbar, a view in no window, and no view
    // at all. Each leaves the popover hidden and its arrow direction unknown.
    popover->presentPopoverFromBarButtonItem(BarButtonItem::withTitle("Elsewhere"), PopoverArrowDirectionAny, false);
    EXPECT_FALSE(popover->isPopoverVisible());
    popover->presentPopoverFromRect(Rect(0, 0, 10, 10), std::make_shared<View>(), PopoverArrowDirectionAny, false);
    popover->presentPopoverFromRect(Rect(0, 0, 10, 10), nullptr, PopoverArrowDirectionAny, false);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverArrowDirection(), PopoverArrowDirectionUnknown);
}

} // namespace
