/*
 * Checks where a popover's panel is placed around its source view, and how the popover is
 * presented, faded out and reported to its delegate. The screen fixtures build a window on a
 * manual clock; a popover made there is laid over the window's first subview, and advancing the
 * clock carries its fades to their end. A recording delegate notes the callbacks and can dismiss
 * or release the popover from inside one, which tests repeated dismissals and ownership. A
 * separate fixture has no window, so presenting there ends in an immediate dismissal. Application,
 * device and profile are shared between tests, so a test that changes them puts them back.
 */
#include "kit/ZNPopoverController.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestKit.h"
#include "tests/support/GraphicsPrinting.h"
#include "tests/support/ManualClockFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using gfx::Point;
using gfx::Rect;
using gfx::Size;
using ui::View;
namespace kit = ui::testing;

namespace {

// Keeps plain pointers, which serve only to tell popovers apart. They may outlive the popover, so
// they are compared but not followed.
struct RecordingDelegate : ZNPopoverControllerDelegate {
    void popoverControllerDidDismissPopover(ZNPopoverController& popover) override
    {
        dismissed.push_back(&popover);
        // Calls back into the popover while it is still reporting. The call is recorded above
        // first, so a second report would show up in the count.
        if (dismissAgainInCallback)
            popover.dismissPopoverAnimated(true);
        // Comes last because kept may be an owner the popover depends on, and the reference passed
        // in need not be valid after the release.
        if (releaseInCallback)
            kept.reset();
    }
    void presentedNewPopoverController(ZNPopoverController& newPopover, ZNPopoverController& visible) override
    {
        presented.push_back({&newPopover, &visible});
    }
    std::vector<ZNPopoverController*> dismissed;
    std::vector<std::pair<ZNPopoverController*, ZNPopoverController*>> presented;
    bool dismissAgainInCallback = false;
    bool releaseInCallback = false;
    std::shared_ptr<ZNPopoverController> kept;
};

// The tip of the drawn arrow (inset 2): the outline's outermost corner point on the arrow's
// side.
Point arrowTip(const ZNPopoverView& panel)
{
    // Uses the direction the panel really chose, which can differ from the one allowed. The points
    // are in the panel's own coordinates.
    auto path = panel.newContentPathWithBorderWidth(2, panel.arrowDirection());
    std::optional<Point> tip;
    for (const auto& element : path.elements()) {
        if (element.type != gfx::Path::ElementType::LineTo)
            continue;
        Point p = element.points[0];
        // The first corner is taken as it is; later ones replace it only when strictly further
        // out, so of two equal corners the earlier one stays. For an upward arrow that means the
        // smallest y.
        bool further = !tip;
        switch (panel.arrowDirection()) {
        case ZNPopoverArrowDirectionUp: further = further || p.y < tip->y; break;
        case ZNPopoverArrowDirectionDown: further = further || p.y > tip->y; break;
        case ZNPopoverArrowDirectionLeft: further = further || p.x < tip->x; break;
        default: further = further || p.x > tip->x; break;
        }
        if (further)
            tip = p;
    }
    // A path without straight lines gives the point (0, 0).
    return tip.value_or(Point());
}

// A device's window on the manual clock whose first subview (the screen's view, which the
// popover lays itself over) fills it; the status bar shows.
class PopoverFixture : public testing_support::ManualClockFixture {
protected:
    PopoverFixture() : _savedProfile(foundation::DeviceProfile::current())
    {
        // Taps and other input from the test kit get the same clock as the animations. The
        // destructor takes it away again while the base fixture, which owns the clock, still
        // exists.
        kit::useClock(&clock());
        // Placement keeps the panel clear of the status bar, so the expected frames hold only
        // while it shows.
        ui::Application::shared().setStatusBarHidden(false);
    }
    ~PopoverFixture() override
    {
        kit::useClock(nullptr);
        foundation::DeviceProfile::setCurrent(_savedProfile);
    }

    // The profile is set before the window is made. Calling this again replaces the window and the
    // screen, so sources must be added afterwards, to the new screen.
    void showScreen(const foundation::DeviceProfile& profile, Size size)
    {
        foundation::DeviceProfile::setCurrent(profile);
        window = std::make_shared<ui::Window>(Rect(0, 0, size.width, size.height));
        screen = std::make_shared<View>(Rect(0, 0, size.width, size.height));
        window->addSubview(screen);
        window->makeKeyAndVisible();
    }

    std::shared_ptr<View> sourceAt(Rect frame)
    {
        auto source = std::make_shared<View>(frame);
        screen->addSubview(source);
        return source;
    }

    // Each popover made here reports to the same delegate, so a test with two popovers sees both
    // in one record.
    std::shared_ptr<ZNPopoverController> popoverFor(std::shared_ptr<ui::ViewController> content, Size size)
    {
        auto popover = ZNPopoverController::initWithViewController(std::move(content), delegate);
        popover->setContentSize(size);
        return popover;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<View> screen;
    std::shared_ptr<ui::ViewController> content = std::make_shared<ui::ViewController>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();

private:
    foundation::DeviceProfile _savedProfile;
};

class PopoverPlacement : public PopoverFixture {};

// Source views near each edge and corner of phone and tablet screens in both
// orientations: the side the panel goes on, its frame, and where the arrow points.
TEST_F(PopoverPlacement, GoesOnTheSideWithMostRoomInsideTheScreen)
{
    // allowed is what the caller asks for and arrow what the panel ends up with. relativeOrigin is
    // the source's centre measured from the panel's corner, and tip is where the drawn arrow ends
    // after clamping.
    struct Case {
        const char* what;
        bool pad;
        Size screen;
        Rect source;
        Size content;
        unsigned allowed;
        unsigned arrow;
        Rect frame;
        Point relativeOrigin;
        Point tip;
    };
    const Size phone{320, 480}, phoneLandscape{480, 320}, pad{768, 1024}, padLandscape{1024, 768};
    // In the first case the source's centre is (295, 22). Centring 300 points there would start at
    // 145, but the screen ends at 320, so x becomes 20, and relativeOrigin is (295 - 20, 22 - 37)
    // = (275, -15). A panel that would begin under the status bar moves down by 20: 436 - 420 = 16
    // becomes 36 in the second case. One that begins above the screen is also cut: in the last,
    // 100 - 300 = -200 leaves a height of 100 at y 20.
    const Case cases[] = {
        {"phone, top right, up allowed: below, pushed in from the right edge", false, phone, {280, 7, 30, 30},
            {300, 420}, ZNPopoverArrowDirectionUp, ZNPopoverArrowDirectionUp, {20, 37, 300, 420}, {275, -15}, {275, 2}},
        {"phone, bottom left, up allowed: above with arrow down, under the status bar", false, phone,
            {0, 436, 44, 44}, {300, 420}, ZNPopoverArrowDirectionUp, ZNPopoverArrowDirectionDown, {0, 36, 300, 420},
            {22, 422}, {22, 418}},
        {"phone, share button at the top right: below", false, phone, {276, 0, 44, 44}, {250, 280},
            ZNPopoverArrowDirectionUp, ZNPopoverArrowDirectionUp, {70, 44, 250, 280}, {228, -22}, {228, 2}},
        {"phone, at the right edge: the arrow stops at the far clamp", false, phone, {300, 0, 20, 44}, {250, 280},
            ZNPopoverArrowDirectionUp, ZNPopoverArrowDirectionUp, {70, 44, 250, 280}, {240, -22}, {236, 2}},
        {"phone, at the left edge: the arrow stops at the near clamp", false, phone, {0, 0, 10, 44}, {250, 280},
            ZNPopoverArrowDirectionUp, ZNPopoverArrowDirectionUp, {0, 44, 250, 280}, {5, -22}, {22, 2}},
        {"phone landscape, left middle, any: right of it, moved below the status bar", false, phoneLandscape,
            {0, 140, 40, 40}, {200, 300}, ZNPopoverArrowDirectionAny, ZNPopoverArrowDirectionLeft,
            {40, 30, 200, 300}, {-20, 130}, {0, 130}},
        {"phone landscape, bottom right corner, any: left of it, cut at the bottom", false, phoneLandscape,
            {436, 276, 44, 44}, {200, 300}, ZNPopoverArrowDirectionAny, ZNPopoverArrowDirectionRight,
            {236, 148, 200, 172}, {222, 150}, {200, 150}},
        {"pad, toolbar button at the top right, up allowed: below", true, pad, {700, 0, 60, 44}, {320, 500},
            ZNPopoverArrowDirectionUp, ZNPopoverArrowDirectionUp, {448, 44, 320, 500}, {282, -22}, {282, 2}},
        {"pad landscape, bottom middle, any: above", true, padLandscape, {492, 724, 40, 44}, {280, 400},
            ZNPopoverArrowDirectionAny, ZNPopoverArrowDirectionDown, {372, 324, 280, 400}, {140, 422}, {140, 398}},
        {"pad landscape, top left corner, any: right of it, cut at the top", true, padLandscape, {0, 0, 44, 44},
            {280, 400}, ZNPopoverArrowDirectionAny, ZNPopoverArrowDirectionLeft, {44, 20, 280, 222}, {-22, 2},
            {0, 22}},
        {"pad, equal room everywhere, any: vertical, and a tie goes above", true, pad, {364, 492, 40, 40},
            {200, 300}, ZNPopoverArrowDirectionAny, ZNPopoverArrowDirectionDown, {284, 192, 200, 300}, {100, 320},
            {100, 298}},
        {"pad landscape, right edge, down allowed: always above", true, padLandscape, {980, 100, 44, 44},
            {200, 300}, ZNPopoverArrowDirectionDown, ZNPopoverArrowDirectionDown, {824, 20, 200, 100},
            {178, 102}, {178, 98}},
    };
    for (const auto& c : cases) {
        showScreen(c.pad ? foundation::DeviceProfile::ipad() : foundation::DeviceProfile::iphone(), c.screen);
        auto popover = popoverFor(content, c.content);
        // Allowing up is not binding: with no room below the source, as in the second case, the
        // panel goes above. Allowing only down keeps it above even when there is more room below,
        // as the last case shows with 100 points against 624.
        popover->setArrowDirection(c.allowed);
        popover->presentPopoverFromView(sourceAt(c.source));
        const auto& panel = *popover->contentView();
        EXPECT_EQ(panel.arrowDirection(), c.arrow) << c.what;
        EXPECT_EQ(panel.frame(), c.frame) << c.what;
        EXPECT_EQ(panel.relativeOrigin(), c.relativeOrigin) << c.what;
        EXPECT_EQ(arrowTip(panel), c.tip) << c.what;
        // The source lies directly in a screen that starts at (0, 0), so its own centre is also
        // its centre in the popover's coordinates.
        EXPECT_EQ(popover->origin(), c.source.center()) << c.what;
        EXPECT_EQ(popover->view()->frame(), Rect(0, 0, c.screen.width, c.screen.height)) << c.what;
        // Without animation, so the popover is gone before the next case presents the same content
        // controller on another screen.
        popover->dismissPopoverAnimated(false);
    }
}

TEST_F(PopoverPlacement, NoneAllowedPlacesVerticallyAndDrawsNoArrow)
{
    showScreen(foundation::DeviceProfile::iphone(), {320, 480});
    auto popover = popoverFor(content, {200, 200});
    popover->setArrowDirection(ZNPopoverArrowDirectionNone);
    popover->presentPopoverFromView(sourceAt({140, 200, 40, 40}));
    EXPECT_EQ(popover->contentView()->arrowDirection(), unsigned(ZNPopoverArrowDirectionNone));
    // There are 200 points above the source and 480 - 240 = 240 below, so the panel goes below,
    // centred on x 160: 160 - 100 = 60.
    EXPECT_EQ(popover->contentView()->frame(), Rect(60, 240, 200, 200));
}

TEST_F(PopoverPlacement, WithTheStatusBarHiddenThePanelMayTouchTheTop)
{
    ui::Application::shared().setStatusBarHidden(true);
    showScreen(foundation::DeviceProfile::iphone(), {320, 480});
    auto popover = popoverFor(content, {200, 300});
    popover->setArrowDirection(ZNPopoverArrowDirectionUp);
    popover->presentPopoverFromView(sourceAt({0, 400, 40, 40}));
    // Below the source only 40 points are left, so the panel goes above it at 400 - 300 = 100.
    // Centred on x 20 it would start at -80, and it is held at 0.
    EXPECT_EQ(popover->contentView()->frame(), Rect(0, 100, 200, 300));
    ui::Application::shared().setStatusBarHidden(false);
}

TEST_F(PopoverPlacement, ARotationPlacesItAgainForTheNewScreen)
{
    showScreen(foundation::DeviceProfile::ipad(), {768, 1024});
    auto popover = popoverFor(content, {320, 500});
    popover->setArrowDirection(ZNPopoverArrowDirectionUp);
    auto source = sourceAt({700, 0, 60, 44});
    popover->presentPopoverFromView(source);
    // The views are given their rotated frames by hand first, because the change of orientation is
    // what makes the popover measure them again.
    screen->setFrame({0, 0, 1024, 768});
    source->setFrame({956, 0, 60, 44});
    ui::Device::current().setOrientation(ui::DeviceOrientation::LandscapeLeft);
    // The source's centre is now at x 986. Centring 320 points there would start at 826, so the
    // panel is pushed back to 1024 - 320 = 704; before the rotation it was at 448.
    EXPECT_EQ(popover->contentView()->frame(), Rect(704, 44, 320, 500));
    EXPECT_EQ(popover->view()->frame(), Rect(0, 0, 1024, 768));
    // The device is shared, so later tests would otherwise start in landscape.
    ui::Device::current().setOrientation(ui::DeviceOrientation::Portrait);
}

class Popover : public PopoverFixture {
protected:
    Popover() { showScreen(foundation::DeviceProfile::iphone(), {320, 480}); }

    // Returns a popover whose fade-in has finished. Its panel covers x 70 to 320 and y 44 to 324,
    // which the touch tests rely on.
    std::shared_ptr<ZNPopoverController> shownPopover()
    {
        auto popover = popoverFor(content, {250, 280});
        popover->setArrowDirection(ZNPopoverArrowDirectionUp);
        popover->presentPopoverFromView(sourceAt({276, 0, 44, 44}));
        advance(0.2);
        return popover;
    }
};

TEST_F(Popover, ItLiesOverTheFirstSubviewOfTheFirstWindowAndFadesIn)
{
    auto popover = shownPopover();
    // The nesting runs from the screen through the popover's view and its touch view to the panel,
    // which holds the content's view.
    EXPECT_EQ(popover->view()->superview(), screen);
    EXPECT_EQ(popover->touchView()->superview(), popover->view());
    EXPECT_EQ(popover->contentView()->superview(), popover->touchView());
    EXPECT_EQ(content->view()->superview(), popover->contentView());
    EXPECT_TRUE(popover->isPresented());
    EXPECT_EQ(popover->view()->alpha(), 1);
    EXPECT_TRUE(content->isAppeared());
}

TEST_F(Popover, ATouchOutsideClosesItOnceAndTheDelegateHearsAfterTheFade)
{
    auto popover = shownPopover();
    EXPECT_TRUE(kit::tap(content->view()));
    EXPECT_TRUE(popover->isPresented()) << "a touch on the panel leaves it open";

    // The point (20, 400) is left of the panel and below it, so the touch lands outside. The
    // popover counts as dismissed at once, but its view stays until the fade is over.
    EXPECT_TRUE(kit::tapAt(window, {20, 400}));
    EXPECT_FALSE(popover->isPresented());
    EXPECT_EQ(popover->view()->superview(), screen) << "still fading out";
    // The platform may hit-test a touch again while the panel fades.
    ui::Event touch(foundation::Date(), {});
    // A second hit during the fade must not start another dismissal, which would give the delegate
    // a second report.
    popover->touchView()->hitTest({20, 400}, &touch);
    EXPECT_TRUE(delegate->dismissed.empty());
    advance(0.2);
    EXPECT_EQ(delegate->dismissed, std::vector<ZNPopoverController*>{popover.get()});
    EXPECT_EQ(popover->view()->superview(), nullptr);
    EXPECT_FALSE(content->isAppeared());
    // Well past the end of the fade, to catch a report that comes late.
    advance(1);
    EXPECT_EQ(delegate->dismissed.size(), 1u);
}

TEST_F(Popover, RepeatedDismissalsEndInOneReportUntilItIsPresentedAgain)
{
    // Adds one more dismissal, from inside the callback, to those made below.
    delegate->dismissAgainInCallback = true;
    auto popover = shownPopover();
    popover->dismissPopoverAnimated(true);
    // A dismissal without animation in the middle of a fade must not add a report of its own.
    popover->dismissPopoverAnimated(false);
    popover->dismissPopoverAnimated(true);
    advance(0.3);
    // The popover is closed and already reported by now, so this does nothing.
    popover->dismissPopoverAnimated(false);
    EXPECT_EQ(delegate->dismissed.size(), 1u);

    popover->presentPopoverFromView(sourceAt({0, 0, 44, 44}));
    EXPECT_TRUE(popover->isPresented());
    // Presenting again has made a new report possible. Without animation it comes before the call
    // returns, so the clock is not moved.
    popover->dismissPopoverAnimated(false);
    EXPECT_EQ(delegate->dismissed.size(), 2u);
    EXPECT_EQ(popover->view()->superview(), nullptr);
}

TEST_F(Popover, PresentedAgainWhileFadingOutItStaysShown)
{
    auto popover = shownPopover();
    popover->dismissPopoverAnimated(true);
    advance(0.1);
    // Half of the 0.2 fade is over. The end of that fade must no longer remove the view or tell
    // the delegate, and the following 0.3 goes beyond the time when it would have done so.
    popover->presentPopoverFromView(sourceAt({0, 0, 44, 44}));
    advance(0.3);
    EXPECT_TRUE(popover->isPresented());
    EXPECT_EQ(popover->view()->superview(), screen);
    EXPECT_TRUE(delegate->dismissed.empty());
}

TEST_F(Popover, AnOwnerThatLetsGoDuringTheFadeKeepsItUntilTheFadeEnds)
{
    auto popover = shownPopover();
    std::weak_ptr<ZNPopoverController> weak = popover;
    // The delegate now owns the popover as well, so dropping the local reference below leaves it
    // alive until the callback lets go of it.
    delegate->kept = popover;
    delegate->releaseInCallback = true;
    popover->dismissPopoverAnimated(true);
    popover.reset();
    ASSERT_FALSE(weak.expired());
    advance(0.2);
    EXPECT_EQ(delegate->dismissed.size(), 1u);
    // Once the callback is over, neither the finished animation nor the view tree may still hold
    // the popover.
    EXPECT_TRUE(weak.expired()) << "released by the delegate from inside its callback";
}

TEST_F(Popover, ADelegateGoneBeforeTheFadeEndsHearsNothing)
{
    auto popover = shownPopover();
    popover->dismissPopoverAnimated(true);
    // Drops the fixture's reference in the middle of the fade. The fade must still finish and take
    // the view off the screen.
    delegate.reset();
    advance(0.2);
    EXPECT_EQ(popover->view()->superview(), nullptr);
}

TEST_F(Popover, ThePanelTitleFollowsTheContentsTitleAtOnce)
{
    content->setTitle("Categories");
    auto popover = shownPopover();
    auto& panel = *popover->contentView();
    EXPECT_EQ(panel.titleLabel()->text(), "Categories");
    // The panel is 250 by 280. The label has 10 points on either side, 250 - 20 = 230, and the
    // content under it gets 280 - 60 - 10 = 210 in height.
    EXPECT_EQ(panel.titleLabel()->frame(), Rect(10, 30, 230, 20));
    EXPECT_EQ(content->view()->frame(), Rect(10, 60, 230, 210));

    // A change of title while the popover is shown must reach the label without a layout pass.
    content->setTitle("Search");
    EXPECT_EQ(panel.title(), "Search");
    EXPECT_EQ(panel.titleLabel()->text(), "Search") << "the label shows it before the next layout";

    content->setTitle("");
    // The content's frame changes only at layout. It then starts where the label was, at y 30, and
    // gains those 30 points in height: 280 - 30 - 10 = 240.
    window->layoutIfNeeded();
    EXPECT_EQ(content->view()->frame(), Rect(10, 30, 230, 240)) << "without a title the content moves up";
}

TEST_F(Popover, WithoutABorderTheContentsTitleIsClearedAtPresentation)
{
    content->setTitle("Settings");
    auto popover = popoverFor(content, {250, 280});
    popover->setBorder(false);
    popover->presentPopoverFromView(sourceAt({276, 0, 44, 44}));
    // The title is removed from the content controller itself and not just from the panel, so it
    // is not there afterwards either.
    EXPECT_EQ(content->title(), "");
    EXPECT_EQ(popover->contentView()->titleLabel()->text(), "");
    EXPECT_TRUE(content->view()->clipsToBounds());
    EXPECT_FALSE(popover->contentView()->draw3dBorder());
}

TEST_F(Popover, ANavigationControllersBarIsPutAtTheTopOnEveryPresentation)
{
    auto navigation = ui::NavigationController::withRootViewController(std::make_shared<ui::ViewController>());
    auto popover = popoverFor(navigation, {250, 280});
    // The second round shows that the bar is moved at each presentation and not only at the first.
    // It is put back at y 20 before each one.
    for (int presentation = 0; presentation < 2; ++presentation) {
        auto bar = navigation->navigationBar();
        bar->setFrame({0, 20, bar->frame().width(), 44});
        popover->presentPopoverFromView(sourceAt({276, 0, 44, 44}));
        EXPECT_EQ(bar->frame().origin, Point(0, 0));
        popover->dismissPopoverAnimated(false);
    }
}

TEST_F(Popover, APresentationIsAnnouncedToTheOtherPopoversWhichStayShown)
{
    auto first = shownPopover();
    auto second = popoverFor(std::make_shared<ui::ViewController>(), {200, 200});
    second->presentPopoverFromView(sourceAt({0, 300, 44, 44}));
    // The first popover had no other to announce itself to, so the only entry comes from the
    // second.
    ASSERT_EQ(delegate->presented.size(), 1u) << "the second one does not hear of itself";
    // The new popover comes first in the pair and the one already visible second.
    EXPECT_EQ(delegate->presented[0], std::make_pair(second.get(), first.get()));
    EXPECT_TRUE(first->isPresented());
    EXPECT_TRUE(second->isPresented());
}

// Hiding remembers the colour only on the way from shown to hidden; showing puts back
// what was remembered, or leaves the colour as it is.
TEST_F(Popover, HidingAndShowingShadowsKeepsTheShadowsColour)
{
    struct Case {
        const char* what;
        std::vector<bool> calls;
        double opacity;
        std::optional<gfx::Color> colour;
    };
    const gfx::Color black = gfx::Color::black();
    const Case cases[] = {
        {"never hidden, shown: the colour stays", {false}, 0.7, black},
        {"hidden", {true}, 0, std::nullopt},
        {"hidden then shown", {true, false}, 0.7, black},
        {"hidden twice then shown", {true, true, false}, 0.7, black},
        {"hidden, shown, hidden, shown", {true, false, true, false}, 0.7, black},
    };
    // A new popover for each case, so a colour remembered in one does not carry over to the next.
    // It is not presented, since the shadow belongs to the panel's layer from the start.
    for (const auto& c : cases) {
        auto popover = popoverFor(content, {200, 200});
        for (bool hidden : c.calls)
            popover->setShadowsHidden(hidden);
        const auto& layer = *popover->contentView()->layer();
        EXPECT_EQ(layer.shadowOpacity(), c.opacity) << c.what;
        EXPECT_EQ(layer.shadowColor(), c.colour) << c.what;
    }
}

// Without a window there is nowhere to show it: it ends at once, and the delegate may
// release it from its callback while the presentation goes on.
class PopoverWithoutWindow : public testing_support::ManualClockFixture {};

TEST_F(PopoverWithoutWindow, ItIsDismissedAtOnceAndTheDelegateHears)
{
    // A window left over from an earlier test would give the popover a place to appear, and the
    // checks below would then mean nothing.
    ASSERT_TRUE(ui::Window::windows().empty());
    auto delegate = std::make_shared<RecordingDelegate>();
    auto popover = ZNPopoverController::initWithViewController(std::make_shared<ui::ViewController>(), delegate);
    std::weak_ptr<ZNPopoverController> weak = popover;
    delegate->kept = popover;
    delegate->releaseInCallback = true;
    popover->presentPopoverFromView(std::make_shared<View>(Rect(10, 10, 40, 40)));
    // The callback has already released the delegate's reference during the call above, so this is
    // the last one the test holds.
    popover.reset();
    // The report came without advancing the clock: with nothing to show, there is no fade to wait
    // for.
    EXPECT_EQ(delegate->dismissed.size(), 1u);
    EXPECT_TRUE(weak.expired());
}

TEST_F(PopoverWithoutWindow, ANewPopoverStartsWithoutAnArrowAndObservesTheDevice)
{
    // The device is shared and may already be sending these notifications, so the state before is
    // remembered and compared, not assumed to be off.
    bool generating = ui::Device::current().isGeneratingDeviceOrientationNotifications();
    {
        auto popover = ZNPopoverController::initWithViewController(std::make_shared<ui::ViewController>());
        // The panel has no arrow until a placement chooses one, although the popover itself allows
        // any direction.
        EXPECT_EQ(popover->contentView()->arrowDirection(), 0u);
        EXPECT_EQ(popover->contentSize(), Size(200, 300));
        EXPECT_EQ(popover->arrowDirection(), unsigned(ZNPopoverArrowDirectionAny));
        EXPECT_TRUE(ui::Device::current().isGeneratingDeviceOrientationNotifications());
        // Dismissing a popover that was not presented must also leave nothing behind that keeps it
        // alive past the end of this block.
        popover->dismissPopoverAnimated(true);
        advance(0.3);
    }
    // The popover was destroyed at the end of the block, and with that its request for
    // notifications must have been withdrawn.
    EXPECT_EQ(ui::Device::current().isGeneratingDeviceOrientationNotifications(), generating);
}

} // namespace
