/*
 * Runs the application's launch through the AppTest fixture and checks what it leaves behind: the
 * window and root screen for each device, the SDKs, the service client and the settings of the
 * lower layers. Configuration, device and overrides are set before launch(), because the launch
 * reads them. The push registration answers on a later turn of the main run loop, so the tests
 * about it call runPending() and then wait until the test server has seen the subscription. Much
 * of the state lies in process-wide objects, read here through their static accessors.
 */
#include "app/LayerSettings.h"
#include "app/SVNavigationController.h"
#include "core/KestravaManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/Settings.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/BetaSDK.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/StackedPanelsController.h"
#include "platform/ui/Window.h"
#include "plugin/TQWPMedia.h"
#include "screens/FirstViewController.h"
#include "screens/MainController.h"
#include "service/SVManager.h"
#include "store/ArticleStore.h"
#include "tests/app/AppFixture.h"
#include "tests/support/FontconfigLeakSuppression.h"
#include "tests/support/GraphicsPrinting.h"

#include <gtest/gtest.h>

using app_testing::AppTest;
using app_testing::formField;
using app_testing::subscribePath;

namespace {

using LaunchTest = AppTest;

// After each step of the launch, what the steps before it made is there and nothing of the
// steps after it, so two steps that swap places show. Each step's turn is let run, so the
// registration's answer (the token handed to the service client) shows at its step.
TEST_F(LaunchTest, RunsItsStepsInTheLaunchOrder)
{
    // The overridden host makes the hand-over of the settings visible: the "shared delegate" probe
    // below asks for this value as well as for the delegate.
    foundation::Settings::setOverride("YouTubeWebHost", "videos.example.org");
    // With a token source in place the registration succeeds; without one the client would get no
    // token and the "remote notifications" probe would stay false.
    setDeviceToken({0x01, 0x02});
    // Lists the steps whose effect can be seen right now, in the order of the launch. Comparing
    // the whole list catches an effect that comes too early as well as one that fails to come.
    auto made = [&] {
        std::vector<std::string> names;
        auto add = [&](bool there, const char* name) {
            if (there)
                names.push_back(name);
        };
        add(ZNAppDelegate::appDelegate() == delegate() && TQWPMedia::youTubeWebHost() == "videos.example.org",
            "shared delegate");
        add(ArticleStore::shared() != nullptr, "platform manager");
        add(sdk::BetaSDK::shared().isStarted(), "beta SDK");
        add(sdk::Analytics::sharedInstance().defaultTracker() != nullptr, "analytics");
        add(SVManager::defaultManager()->api_key() == "demo-push-api-key", "service key");
        // The window is tested first because a null window would equal a null key window, and the
        // probe would hold before the window step ran.
        add(delegate()->window() && ui::Window::keyWindow() == delegate()->window(), "window");
        add(SVManager::defaultManager()->tokenData().has_value(), "remote notifications");
        add(delegate()->window() && !delegate()->window()->subviews().empty(), "first screen");
        return names;
    };

    // Empty at first: no probe may hold before the first step, or state left from an earlier test
    // would pass as the work of this launch.
    std::vector<std::string> expected;
    EXPECT_EQ(made(), expected);
    // Each step holds a pointer to a member function of the delegate, so the launch can be halted
    // and looked at after each one, which launch() does not allow.
    for (const auto& step : ZNAppDelegate::launchSteps()) {
        (delegate().get()->*step.run)(application());
        foundation::RunLoop::main().runPending();
        // The step's own name goes into the expectation, so it must match the probe's text
        // exactly. After two steps the list is "shared delegate", "platform manager".
        expected.push_back(step.name);
        EXPECT_EQ(made(), expected) << step.name;
    }
    // The loop takes its steps from launchSteps() itself, so a step dropped there together with
    // its effect would go unnoticed; the written-out list pins the full sequence.
    EXPECT_EQ(expected, (std::vector<std::string> {"shared delegate", "platform manager", "beta SDK", "analytics",
                            "service key", "window", "remote notifications", "first screen"}));
}

TEST_F(LaunchTest, PhoneShowsTheArticleListInAPlainNavigationControllerUnderTheLaunchOverlay)
{
    // The shared delegate is set by the launch, not by constructing the delegate, which the
    // fixture has already done here.
    EXPECT_EQ(ZNAppDelegate::appDelegate(), nullptr);
    launch();
    EXPECT_EQ(ZNAppDelegate::appDelegate(), delegate());

    auto window = delegate()->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(ui::Window::keyWindow(), window);
    EXPECT_FALSE(window->isHidden());
    EXPECT_EQ(window->frame(), gfx::Rect(0, 0, 320, 480));
    EXPECT_EQ(window->autoresizingMask(), ui::ViewAutoresizingFlexibleHeight);
    EXPECT_TRUE(window->autoresizesSubviews());
    EXPECT_EQ(window->backgroundColor(), gfx::Color::black());
    EXPECT_EQ(application().statusBarStyle(), ui::StatusBarStyle::BlackOpaque);

    auto navigation = delegate()->navigationController();
    ASSERT_TRUE(navigation);
    // The cast has to fail: the SVNavigationController subclass belongs to the iPad's screens, and
    // the phone gets the plain base class.
    EXPECT_EQ(std::dynamic_pointer_cast<SVNavigationController>(navigation), nullptr);
    ASSERT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(window->subviews()[0], navigation->view());
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    auto list = std::dynamic_pointer_cast<FirstViewController>(navigation->viewControllers()[0]);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->nibName(), "FirstViewController_iPhone");
    EXPECT_EQ(list->view()->autoresizingMask(), ui::ViewAutoresizingFlexibleHeight);
    EXPECT_TRUE(list->view()->autoresizesSubviews());
    // Only the iPad launch makes a main controller, so code shared by both devices must expect
    // null here.
    EXPECT_EQ(delegate()->mainController(), nullptr);

    // The overlay lies over everything the navigation controller shows.
    auto overlay = delegate()->loaderImageView();
    ASSERT_TRUE(overlay);
    // Subviews are ordered from back to front, so the last one is drawn on top.
    EXPECT_EQ(navigation->view()->subviews().back(), overlay);
}

TEST_F(LaunchTest, PadShowsMainControllerInAnSVNavigationControllerWithoutItsBar)
{
    // The device has to be chosen before launch(), since the window's size, the nib and the class
    // of the navigation controller follow from it.
    setDevice(foundation::DeviceProfile::ipad());
    launch();

    auto window = delegate()->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->frame(), gfx::Rect(0, 0, 768, 1024));
    auto navigation = std::dynamic_pointer_cast<SVNavigationController>(delegate()->navigationController());
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    ASSERT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(window->subviews()[0], navigation->view());

    auto root = delegate()->mainController();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->nibName(), "MainController_iPad");
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    // The delegate's main controller and the root of the navigation stack have to be one object,
    // not two of the same class.
    EXPECT_EQ(navigation->viewControllers()[0], root);

    // The iPad root asks for the overlay itself as it first shows, over its navigation
    // controller; the status bar keeps its style.
    auto overlay = delegate()->loaderImageView();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->superview(), navigation->view());
    EXPECT_EQ(navigation->view()->subviews().back(), overlay);
    EXPECT_EQ(application().statusBarStyle(), ui::StatusBarStyle::Default);
}

// Held sideways, the iPad shows its root turned from the start, under the landscape launch
// picture.
TEST_F(LaunchTest, PadHeldSidewaysShowsItsRootTurnedUnderTheLandscapeLaunchPicture)
{
    setDevice(foundation::DeviceProfile::ipad());
    // The current device is shared by the whole process. The destructor turns it back to portrait
    // even when an ASSERT leaves the test early, so later tests don't start sideways.
    struct HeldSideways {
        HeldSideways() { ui::Device::current().setOrientation(ui::DeviceOrientation::LandscapeLeft); }
        ~HeldSideways() { ui::Device::current().setOrientation(ui::DeviceOrientation::Portrait); }
    } heldSideways;
    launch();

    // Width and height are those of the upright iPad swapped: 768 by 1024 becomes 1024 by 768.
    EXPECT_EQ(delegate()->window()->frame(), gfx::Rect(0, 0, 1024, 768));
    auto root = delegate()->mainController();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->interfaceOrientation(), ui::interfaceOrientationFor(ui::DeviceOrientation::LandscapeLeft));
    // The root's view takes the window's full width of 1024 but is 20 points shorter than its
    // height: 768 - 748 = 20.
    EXPECT_EQ(root->view()->bounds().size, gfx::Size(1024, 748));
    EXPECT_EQ(root->mainStack()->view()->frame().width(), 1024);
    auto overlay = delegate()->loaderImageView();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->image(), gfx::Image::imageNamed("Default-Landscape.png"));
}

TEST_F(LaunchTest, TheBetaSDKStartsOnlyWithATeamTokenAndLaunchingGoesOnWithout)
{
    // An absent value and an empty string count alike as no token; in both cases the window and
    // navigation controller still have to appear.
    struct Case {
        const char* name;
        foundation::Value token;
        bool started;
    };
    const Case cases[] = {
        {"absent", {}, false},
        {"empty", "", false},
        {"set", "team-token-4711", true},
    };
    for (const auto& c : cases) {
        // Drops the shared SDK object of the previous launch, so isStarted() speaks for this case
        // alone.
        sdk::BetaSDK::setShared(nullptr);
        setConfiguration({"BetaTeamToken"}, c.token);
        // Each case needs a launch of its own, so it gets its own application and delegate instead
        // of the fixture's.
        auto launching = std::make_shared<ui::Application>();
        auto launched = std::make_shared<ZNAppDelegate>();
        launching->setDelegate(launched);
        launching->launch();

        EXPECT_EQ(sdk::BetaSDK::shared().isStarted(), c.started) << c.name;
        EXPECT_TRUE(launched->window()) << c.name;
        EXPECT_TRUE(launched->navigationController()) << c.name;
    }
    // The log covers all three launches, and the token may not appear in it even where it was
    // used.
    for (const auto& line : logs().lines())
        EXPECT_EQ(line.find("team-token-4711"), std::string::npos) << line;
}

TEST_F(LaunchTest, StartsAnalyticsWithTheConfiguredTrackerAndGivesTheServiceClientItsKey)
{
    setConfiguration({"GoogleAnalytics"}, "UA-1234-5");
    // Differs from the key the other tests see, "demo-push-api-key", so the last check proves that
    // the configured value is the one handed on.
    setConfiguration({"PushApiKey"}, "key-of-the-publisher");
    launch();

    auto tracker = sdk::Analytics::sharedInstance().defaultTracker();
    ASSERT_TRUE(tracker);
    EXPECT_EQ(tracker->trackingId(), "UA-1234-5");
    EXPECT_TRUE(sdk::Analytics::sharedInstance().trackUncaughtExceptions());
    EXPECT_EQ(SVManager::defaultManager()->api_key(), "key-of-the-publisher");
}

// The registration answers on a later turn, after the launch gave the service client its
// key, so the subscription that follows it already carries that key.
TEST_F(LaunchTest, RegistersForBadgeSoundAndAlertAndSubscribesWithTheTokenAndTheKey)
{
    setDeviceToken({0xde, 0xad, 0xbe, 0xef, 0x01, 0x02, 0x03, 0x04, 0x05});
    launch();
    // Still 0 after launch() has returned: the launch only asks for the registration, and the
    // answer waits for the run loop.
    EXPECT_EQ(application().enabledRemoteNotificationTypes(), 0u);
    foundation::RunLoop::main().runPending();
    // The three types are bits of one mask: badge 1, sound 2 and alert 4 add up to 7.
    EXPECT_EQ(application().enabledRemoteNotificationTypes(), 7u);

    // The subscription travels over a real connection to the test server, so one turn of the run
    // loop is not enough to see it arrive.
    ASSERT_TRUE(waitFor([&] { return server().requestCount(subscribePath) > 0; }));
    const auto subscription = server().requestsFor(subscribePath)[0];
    // The token goes out as lower-case hex in groups of four bytes: nine bytes give two full
    // groups and a last one of a single byte, "05".
    EXPECT_EQ(formField(subscription.body, "device[token]"), "deadbeef 01020304 05");
    EXPECT_EQ(formField(subscription.body, "api_key"), "demo-push-api-key");

    // The token reaches the service only: the log learns that one came, not what it is.
    EXPECT_TRUE(logs().contains("didRegisterForRemoteNotificationsWithDeviceToken"));
    EXPECT_TRUE(logs().contains("Sending registration"));
    // The first group of the token is enough to recognise it, whether it was logged with or
    // without the spaces.
    for (const auto& line : logs().lines()) {
        EXPECT_EQ(line.find("deadbeef"), std::string::npos) << line;
        EXPECT_EQ(line.find("demo-push-api-key"), std::string::npos) << line;
    }
}

// This platform has no push service of its own: without a token source the registration
// fails, and the device is subscribed without a token.
TEST_F(LaunchTest, WithoutAPushServiceTheDeviceIsSubscribedWithoutAToken)
{
    // No token source was set before this launch, which is what makes the registration fail.
    launch();
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(application().enabledRemoteNotificationTypes(), 0u);
    EXPECT_TRUE(logs().contains("notification: Error Domain=ui.Application"));

    ASSERT_TRUE(waitFor([&] { return server().requestCount(subscribePath) > 0; }));
    const auto subscription = server().requestsFor(subscribePath)[0];
    // The body is form-encoded, so the brackets of device[token] appear as %5B and %5D. Searching
    // the raw text also catches a field that was sent with an empty value.
    EXPECT_EQ(subscription.body.find("device%5Btoken%5D"), std::string::npos) << subscription.body;
    EXPECT_EQ(formField(subscription.body, "api_key"), "demo-push-api-key");
    // Without a token the guid is still sent to identify the device.
    EXPECT_NE(formField(subscription.body, "device[guid]"), "");
}

TEST_F(LaunchTest, HandsTheInstallationsHostsToTheNetworkAndPostLayers)
{
    foundation::Settings::setOverride("ReachabilityHost", "127.0.0.1:8765");
    foundation::Settings::setOverride("YouTubeWebHost", "videos.example.org");
    foundation::Settings::setOverride("YouTubeImageHost", "stills.example.org");
    launch();

    EXPECT_EQ(net::Settings::current().reachabilityHost, "127.0.0.1");
    EXPECT_EQ(net::Settings::current().reachabilityPort, 8765);
    EXPECT_EQ(TQWPMedia::youTubeWebHost(), "videos.example.org");
    EXPECT_EQ(TQWPMedia::youTubeImageHost(), "stills.example.org");
}

TEST_F(LaunchTest, AReachabilityHostWithABadPortKeepsTheNetworkDefaults)
{
    // Taken before the first bad value, as the state that each of them has to leave untouched.
    const auto before = net::Settings::current();
    for (const char* bad : {"127.0.0.1:http", "127.0.0.1:0", "127.0.0.1:70000", ":8765", "127.0.0.1:"}) {
        foundation::Settings::setOverride("ReachabilityHost", bad);
        // Calls the hand-over directly; the rest of the launch has no part in this rule.
        applySettingsToLayers();
        EXPECT_EQ(net::Settings::current().reachabilityHost, before.reachabilityHost) << bad;
        EXPECT_EQ(net::Settings::current().reachabilityPort, before.reachabilityPort) << bad;
    }
    EXPECT_TRUE(logs().contains("is not a host or host:port"));
}

} // namespace
