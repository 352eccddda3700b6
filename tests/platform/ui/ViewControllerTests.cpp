/*
 * Checks when controllers load their views, in which order they hear of appearing, disappearing
 * and rotating, and how navigation, modal presentation and the application drive those calls.
 * Controllers write "name:call" into a journal, and the tests compare it at two moments: right
 * after an operation, and again once the manual clock has passed the animation. What must happen
 * at once is thereby kept apart from what waits for the end. Most tests let the first appearance
 * settle and clear the journal before the step they are about.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/ViewController.h"
#include "tests/platform/ui/UIFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;
namespace kit = ui::testing;
using foundation::InterfaceOrientation;

namespace {

using Journal = std::vector<std::string>;

// Turns the callbacks into journal entries that carry the controller's name, so the calls of
// several controllers interleave in one list. The journal is held by reference and must outlive
// the controller.
class JournalController : public ViewController {
public:
    JournalController(std::string name, Journal& journal, std::string nibName = {})
        : ViewController(std::move(nibName))
        , name(std::move(name))
        , journal(journal)
    {
    }

    void viewDidLoad() override { note("viewDidLoad"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
    // The flag is read at each question, so a test can make a controller that has already rotated
    // refuse the next turn.
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation) override { return rotates; }
    void willRotateToInterfaceOrientation(InterfaceOrientation, double) override { note("willRotate"); }
    // Fades its view a little: inside the rotation's animation that change animates.
    void willAnimateRotationToInterfaceOrientation(InterfaceOrientation, double) override
    {
        view()->setAlpha(0.9);
        note("willAnimateRotation");
    }
    void didRotateFromInterfaceOrientation(InterfaceOrientation) override { note("didRotate"); }

    // Public because a view woken from the layout also writes through its owner, under the owner's
    // name.
    void note(const std::string& call) { journal.push_back(name + ":" + call); }

    std::string name;
    Journal& journal;
    bool rotates = true;
};

// A screen whose layout fills two outlets and connects a button to it.
class OutletScreen : public JournalController {
public:
    using JournalController::JournalController;
    void retry(Control&) { note("retry"); }

    // Both stay null until the layout runs, which happens on the first request for the view.
    std::shared_ptr<Button> retryButton;
    std::shared_ptr<View> banner;
};

// A view that checks, when it wakes, that the owner's outlets are already filled.
class WakingView : public View {
public:
    WakingView(const gfx::Rect& frame, OutletScreen& owner) : View(frame), owner(owner) {}
    // The button is created after this view in the layout, so finding it here proves that waking
    // waits until the whole layout has run, not just until this view was added.
    void awakeFromNib() override { owner.note(owner.retryButton ? "awake with outlets" : "awake without outlets"); }
    OutletScreen& owner;
};

// Registered while the program's static objects are set up, so the name is known before a test
// asks for it.
const LayoutRegistration outletLayout("OutletScreen_iPhone", [](LayoutBuilder& layout) -> std::shared_ptr<View> {
    // An owner of another class makes this cast throw instead of leaving outlets unfilled
    // unnoticed.
    auto& owner = dynamic_cast<OutletScreen&>(layout.owner());
    auto root = layout.add(std::make_shared<View>(gfx::Rect(0, 0, 320, 480)));
    owner.banner = layout.add(std::make_shared<WakingView>(gfx::Rect(0, 0, 320, 50), owner));
    root->addSubview(owner.banner);
    owner.retryButton = layout.add(Button::buttonWithType(ButtonType::RoundedRect));
    owner.retryButton->setFrame({100, 200, 120, 44});
    root->addSubview(owner.retryButton);
    // The outlets above go through the plain reference, so they are filled even when no owner
    // comes back here; only the button's action depends on it.
    if (auto screen = layout.ownerAs<OutletScreen>())
        owner.retryButton->addTarget(screen, &OutletScreen::retry, ControlEventTouchUpInside);
    return root;
});

class ViewControllers : public testing_support::UIFixture {
protected:
    Journal journal;
};

} // namespace

TEST_F(ViewControllers, ViewLoadsLazilyFromItsLayoutWithOutletsActionsAndAwakeFromNib)
{
    auto screen = std::make_shared<OutletScreen>("screen", journal, "OutletScreen_iPhone");
    EXPECT_FALSE(screen->isViewLoaded());
    EXPECT_TRUE(journal.empty());

    // The first request runs the layout, wakes its views and then calls viewDidLoad, in that
    // order.
    auto view = screen->view();
    EXPECT_EQ(journal, (Journal{"screen:awake with outlets", "screen:viewDidLoad"}));
    EXPECT_EQ(screen->view(), view) << "loaded once";
    EXPECT_EQ(view->subviews().size(), 2u);
    EXPECT_EQ(ViewController::controllerOfView(*view), screen);

    journal.clear();
    window->addSubview(view);
    // The appearance entries come from putting the view into the window and must stand before the
    // button's action.
    kit::tap(screen->retryButton);
    EXPECT_EQ(journal, (Journal{"screen:willAppear", "screen:didAppear", "screen:retry"}));
}

TEST_F(ViewControllers, ViewAskedForInsideTheConstructorLoadsThereAndMissingLayoutsGiveAPlainView)
{
    struct EagerScreen : OutletScreen {
        // By now the OutletScreen part is fully built, so the layout's cast to it succeeds and the
        // journal overrides are the ones called. No shared_ptr owns the object yet, which is why
        // the link from view to controller is checked only after make_shared returns.
        EagerScreen(Journal& journal) : OutletScreen("eager", journal, "OutletScreen_iPhone") { view()->setAlpha(0.5); }
    };
    auto eager = std::make_shared<EagerScreen>(journal);
    EXPECT_EQ(journal, (Journal{"eager:awake with outlets", "eager:viewDidLoad"}));
    EXPECT_EQ(ViewController::controllerOfView(*eager->view()), eager) << "linked once it is shared";

    auto plain = std::make_shared<JournalController>("plain", journal, "NoSuchLayout");
    // The unknown layout name is no error: the controller falls back to an empty view of the
    // phone's screen size.
    EXPECT_EQ(plain->view()->frame(), gfx::Rect(0, 0, 320, 480));
}

TEST_F(ViewControllers, PushAndPopCallAppearanceInThePlatformsOrder)
{
    auto first = std::make_shared<JournalController>("first", journal);
    auto second = std::make_shared<JournalController>("second", journal);
    auto navigation = NavigationController::withRootViewController(first);
    EXPECT_TRUE(journal.empty()) << "nothing loads before it shows";
    window->addSubview(navigation->view());
    // Advancing by zero runs what is due now without moving the time.
    kit::advance(0);
    EXPECT_EQ(journal, (Journal{"first:viewDidLoad", "first:willAppear", "first:didAppear"}));

    journal.clear();
    navigation->pushViewController(second, true);
    // Loading and both "will" calls happen inside the push itself; the "did" calls wait until the
    // transition is over.
    EXPECT_EQ(journal, (Journal{"second:viewDidLoad", "first:willDisappear", "second:willAppear"}));
    kit::advance(NavigationController::transitionDuration);
    EXPECT_EQ(journal, (Journal{"second:viewDidLoad", "first:willDisappear", "second:willAppear", "first:didDisappear",
                           "second:didAppear"}));
    EXPECT_EQ(second->navigationController(), navigation);
    // After the transition the covered controller's view is out of the tree, though the controller
    // stays on the stack.
    EXPECT_EQ(first->view()->superview(), nullptr);

    journal.clear();
    // An assertion that ends the test, because the next line needs the button.
    ASSERT_TRUE(navigation->navigationBar()->backButton());
    kit::tap(navigation->navigationBar()->backButton());
    kit::advance(NavigationController::transitionDuration);
    // The mirror image of the push, with the leaving controller first in each pair. There is no
    // viewDidLoad, since the first view was kept.
    EXPECT_EQ(journal, (Journal{"second:willDisappear", "first:willAppear", "second:didDisappear", "first:didAppear"}));
    EXPECT_EQ(navigation->topViewController(), first);
    EXPECT_EQ(second->navigationController(), nullptr);
}

TEST_F(ViewControllers, PopToRootSkipsTheControllersInBetween)
{
    auto first = std::make_shared<JournalController>("first", journal);
    auto navigation = NavigationController::withRootViewController(first);
    window->addSubview(navigation->view());
    navigation->pushViewController(std::make_shared<JournalController>("second", journal), false);
    navigation->pushViewController(std::make_shared<JournalController>("third", journal), false);
    // Lets the unanimated pushes settle, so that only the entries of the pop remain after
    // clearing.
    kit::advance(0);
    journal.clear();

    auto popped = navigation->popToRootViewControllerAnimated(false);
    EXPECT_EQ(popped.size(), 2u);
    // The second controller is among the two popped but was not showing, so it gets no call.
    // Without animation all four calls are there before the clock moves.
    EXPECT_EQ(journal, (Journal{"third:willDisappear", "first:willAppear", "third:didDisappear", "first:didAppear"}));
}

TEST_F(ViewControllers, ModalPresentationCoversThePresenterAndDismissalBringsItBack)
{
    auto first = std::make_shared<JournalController>("first", journal);
    auto navigation = NavigationController::withRootViewController(first);
    window->addSubview(navigation->view());
    kit::advance(0);
    journal.clear();

    auto modal = std::make_shared<JournalController>("modal", journal);
    bool presented = false;
    // The first controller is asked, yet its navigation controller ends up as the presenter, and
    // it is that container's view which leaves the window.
    first->presentViewController(modal, true, [&] { presented = true; });
    EXPECT_EQ(journal, (Journal{"modal:viewDidLoad", "first:willDisappear", "modal:willAppear"}));
    // Long enough for the presentation to finish, after which the "did" calls have come and the
    // completion block has run.
    kit::advance(0.3);
    EXPECT_EQ(journal, (Journal{"modal:viewDidLoad", "first:willDisappear", "modal:willAppear", "first:didDisappear",
                           "modal:didAppear"}));
    EXPECT_TRUE(presented);
    EXPECT_EQ(modal->presentingViewController(), navigation) << "the container presents";
    EXPECT_EQ(navigation->view()->superview(), nullptr) << "covered";

    journal.clear();
    // The presented controller dismisses itself; the presenter's view goes back into the window it
    // came from.
    modal->dismissViewControllerAnimated(true);
    EXPECT_EQ(journal, (Journal{"modal:willDisappear", "first:willAppear"}));
    kit::advance(0.3);
    EXPECT_EQ(journal, (Journal{"modal:willDisappear", "first:willAppear", "modal:didDisappear", "first:didAppear"}));
    EXPECT_EQ(navigation->view()->superview(), window);
    EXPECT_EQ(modal->view()->superview(), nullptr);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

TEST_F(ViewControllers, FormSheetOnAPadLeavesThePresenterShown)
{
    // The fixture has already made its window for a phone, hence the explicit frame below. The
    // next fixture sets the phone profile again.
    foundation::DeviceProfile::setCurrent(foundation::DeviceProfile::ipad());
    auto presenter = std::make_shared<JournalController>("presenter", journal);
    window->setFrame({0, 0, 768, 1024});
    window->addSubview(presenter->view());
    kit::advance(0);
    journal.clear();

    auto sheet = std::make_shared<JournalController>("sheet", journal);
    sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    presenter->presentViewController(sheet, false);
    // The presenter has no entries at all, because a form sheet does not cover it.
    EXPECT_EQ(journal, (Journal{"sheet:viewDidLoad", "sheet:willAppear", "sheet:didAppear"}));
    // Centred in the window: (768 − 540) / 2 = 114 and (1024 − 620) / 2 = 202.
    EXPECT_EQ(sheet->view()->frame(), gfx::Rect(114, 202, 540, 620));
    EXPECT_EQ(presenter->view()->superview(), window);
}

TEST_F(ViewControllers, RotationCallsComeInOrderWithTheAnimationStepInsideTheAnimation)
{
    auto first = std::make_shared<JournalController>("first", journal);
    auto navigation = NavigationController::withRootViewController(first);
    window->addSubview(navigation->view());
    kit::advance(0);
    journal.clear();

    EXPECT_TRUE(navigation->rotateToInterfaceOrientation(InterfaceOrientation::LandscapeRight, 0.3, {0, 0, 480, 320}));
    // Both calls come before rotateToInterfaceOrientation returns, and the new orientation and
    // frame are in place by then as well; only didRotate waits for the 0.3 seconds.
    EXPECT_EQ(journal, (Journal{"first:willRotate", "first:willAnimateRotation"}));
    // The controller's change of alpha is what leaves an animation on this layer.
    EXPECT_TRUE(first->view()->layer()->hasRunningAnimations()) << "inside the rotation's animation";
    EXPECT_EQ(first->interfaceOrientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(navigation->view()->frame(), gfx::Rect(0, 0, 480, 320));
    kit::advance(0.3);
    EXPECT_EQ(journal, (Journal{"first:willRotate", "first:willAnimateRotation", "first:didRotate"}));

    journal.clear();
    first->rotates = false;
    EXPECT_FALSE(navigation->rotateToInterfaceOrientation(InterfaceOrientation::Portrait, 0.3, {0, 0, 320, 480}))
        << "the top controller refuses";
    // Well past the 0.3 seconds asked for, so a late call from the refused rotation would show.
    kit::advance(1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(ViewControllers, TurningTheDeviceTurnsTheKeyWindowOfTheLaunchedApplication)
{
    // Puts the screen into the fixture's window during launch, so the application has something to
    // ask about rotation.
    struct Delegate : ApplicationDelegate {
        bool didFinishLaunchingWithOptions(Application&, const foundation::Value&) override
        {
            window->addSubview(screen->view());
            return true;
        }
        std::shared_ptr<Window> window;
        std::shared_ptr<JournalController> screen;
    };
    auto screen = std::make_shared<JournalController>("screen", journal);
    auto delegate = std::make_shared<Delegate>();
    delegate->window = window;
    delegate->screen = screen;
    auto application = std::make_shared<Application>();
    application->setDelegate(delegate);
    std::vector<std::string> posted;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(DeviceOrientationDidChangeNotification,
        nullptr, [&](const foundation::Notification& n) { posted.push_back(n.name); });

    Device::current().setOrientation(DeviceOrientation::LandscapeLeft);
    EXPECT_TRUE(posted.empty()) << "nobody asked for orientation notifications yet";
    // Turned back so that the launch starts in portrait and the later turn to landscape is a real
    // change.
    Device::current().setOrientation(DeviceOrientation::Portrait);

    application->launch();
    kit::advance(0);
    // Drops the entries from loading and appearing during the launch.
    journal.clear();
    Device::current().setOrientation(DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(posted.size(), 1u);
    // The window has its new size, 320 x 480 turned into 480 x 320, before the animation has run.
    EXPECT_EQ(window->bounds().size, gfx::Size(480, 320));
    EXPECT_EQ(screen->interfaceOrientation(), InterfaceOrientation::LandscapeRight) << "the home button is on the right";
    kit::advance(Application::rotationDuration);
    EXPECT_EQ(journal, (Journal{"screen:willRotate", "screen:willAnimateRotation", "screen:didRotate"}));

    journal.clear();
    screen->rotates = false;
    Device::current().setOrientation(DeviceOrientation::Portrait);
    kit::advance(1);
    EXPECT_TRUE(journal.empty());
    // The device is in portrait again while the window keeps its landscape size, as the refusal
    // holds for the whole window.
    EXPECT_EQ(window->bounds().size, gfx::Size(480, 320)) << "what it shows refused to turn";
    application->terminate();
}
