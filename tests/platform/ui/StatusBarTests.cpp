/*
 * Checks how the status bar shares a 320 by 480 window with the views in it, what it draws, and
 * when a desktop screen has to be drawn again. The cases change the shared Application, which the
 * fixture replaces before and after each one, and read the outcome from view frames, rendered
 * pixels or needsDisplay. Time comes from the fixture's clock, set directly or moved on with
 * advance, so the clock text and the indicator's delay come out the same on each run.
 */
#include "platform/foundation/DeviceProfile.h"
#include "platform/net/NetworkActivity.h"
#include "platform/ui/Application.h"
#include "platform/ui/InterfaceRotation.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowScreen.h"
#include "tests/platform/ui/UIFixture.h"
#include "tests/support/GraphicsPrinting.h"

#include <gtest/gtest.h>

using gfx::Color;
using gfx::Rect;
using ui::Application;
using ui::StatusBar;

namespace {

// A fresh application for each case, so a hidden status bar stays in its own case.
class StatusBars : public testing_support::UIFixture {
protected:
    StatusBars() { Application::setShared(std::make_shared<Application>()); }
    ~StatusBars() override { Application::setShared(std::make_shared<Application>()); }

    std::shared_ptr<ui::ViewController> screenInWindow()
    {
        auto controller = std::make_shared<ui::ViewController>();
        controller->view()->setBackgroundColor(Color(1, 0, 0));
        window->addSubview(controller->view());
        return controller;
    }

    // The tolerance of 0.02 is about 5 steps of an 8-bit channel (0.02 * 255 = 5.1), so rounding
    // in the renderer does not fail a case. Alpha is not compared.
    static void expectColor(Color actual, Color expected)
    {
        EXPECT_NEAR(actual.red, expected.red, 0.02) << actual.description();
        EXPECT_NEAR(actual.green, expected.green, 0.02) << actual.description();
        EXPECT_NEAR(actual.blue, expected.blue, 0.02) << actual.description();
    }
};

TEST_F(StatusBars, ScreensInTheWindowStartBelowTheBarAndTakeTheWholeWindowWhileItIsHidden)
{
    auto screen = screenInWindow();
    EXPECT_EQ(window->applicationFrame(), Rect(0, 20, 320, 460));
    EXPECT_EQ(screen->view()->frame(), Rect(0, 20, 320, 460));

    // A view of the window that is not a screen keeps the frame it was given.
    auto badge = std::make_shared<ui::View>(Rect(0, 20, 320, 460));
    // The badge has exactly the frame of a full screen, so a match of frames alone cannot be what
    // makes a view follow the bar.
    window->addSubview(badge);
    auto sheet = std::make_shared<ui::ViewController>();
    sheet->view()->setFrame({10, 60, 300, 300});
    window->addSubview(sheet->view());
    EXPECT_EQ(sheet->view()->frame(), Rect(0, 20, 320, 460)) << "a screen added to the window fills it";
    // Adding the sheet replaced the frame it had, so the smaller one has to be set again
    // afterwards. From then on it no longer fills the window and must stay put when the bar goes.
    sheet->view()->setFrame({10, 60, 300, 300});

    Application::shared().setStatusBarHidden(true);
    EXPECT_TRUE(Application::shared().isStatusBarHidden());
    EXPECT_EQ(window->applicationFrame(), Rect(0, 0, 320, 480));
    EXPECT_EQ(screen->view()->frame(), Rect(0, 0, 320, 480));
    EXPECT_EQ(badge->frame(), Rect(0, 20, 320, 460));
    EXPECT_EQ(sheet->view()->frame(), Rect(10, 60, 300, 300)) << "only screens that filled the window follow it";

    Application::shared().setStatusBarHidden(false);
    EXPECT_EQ(screen->view()->frame(), Rect(0, 20, 320, 460));
}

TEST_F(StatusBars, TheTurnedInterfaceKeepsTheStripAtItsNewTop)
{
    auto screen = screenInWindow();
    struct Turning : ui::ViewController {
        bool shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation) override { return true; }
    };
    auto turning = std::make_shared<Turning>();
    screen->view()->removeFromSuperview();
    window->addSubview(turning->view());
    ASSERT_TRUE(ui::rotateInterface(*window, foundation::InterfaceOrientation::LandscapeRight, 0));
    advance(0);
    // Turned, the window is 480 wide and 320 high; the strip of 20 at the new top leaves 300.
    EXPECT_EQ(turning->view()->frame(), Rect(0, 20, 480, 300));
}

TEST_F(StatusBars, ShowsTheTimeOfTheRunLoopsClockInTheDevicesLocale)
{
    // 1 800 000 000 s after 1970 is 08:00 UTC, 09:00 in Rome, the profile's time zone.
    clock().setNow(foundation::Date::fromTimeIntervalSince1970(1'800'000'000 + 41 * 60));
    // The clock stands 41 minutes past the hour. Changing this local copy has no effect until
    // setCurrent installs it, hence the second call after the locale changes.
    auto profile = foundation::DeviceProfile::iphone();
    profile.localeIdentifier = "it_IT";
    foundation::DeviceProfile::setCurrent(profile);
    EXPECT_EQ(StatusBar::appearance(Application::shared(), clock().now()).time, "09:41");

    profile.localeIdentifier = "en_US";
    foundation::DeviceProfile::setCurrent(profile);
    std::string time = StatusBar::appearance(Application::shared(), clock().now()).time;
    // Only the start and the end are compared, which leaves open what separates the digits from
    // the day period.
    EXPECT_EQ(time.substr(0, 4), "9:41");
    EXPECT_EQ(time.substr(time.size() - 2), "AM");
}

TEST_F(StatusBars, PicturesOfTheScreenHaveTheBarOverTheWindowsTopUnlessItIsHidden)
{
    auto screen = screenInWindow();
    Application::shared().setStatusBarStyle(ui::StatusBarStyle::BlackOpaque);
    auto picture = ui::testing::renderKeyWindow(2);
    ASSERT_TRUE(picture);
    // At scale 2 the bar's 20 points are pixel rows 0 to 39, so row 39 is its last and row 41
    // already belongs to the red screen.
    expectColor(picture->pixelAt(400, 2), Color::black());
    expectColor(picture->pixelAt(400, 39), Color::black());
    expectColor(picture->pixelAt(400, 41), Color(1, 0, 0));
    EXPECT_EQ(picture->pngData(), ui::testing::renderKeyWindow(2)->pngData()) << "the same clock draws the same picture";

    Application::shared().setStatusBarStyle(ui::StatusBarStyle::Default);
    expectColor(ui::testing::renderKeyWindow(2)->pixelAt(400, 2), Color::grey(0.91));

    Application::shared().setStatusBarHidden(true);
    picture = ui::testing::renderKeyWindow(2);
    expectColor(picture->pixelAt(400, 2), Color(1, 0, 0));
}

TEST_F(StatusBars, TheDesktopScreenIsDrawnAgainWhenTheBarShowsSomethingElse)
{
    auto shown = screenInWindow();
    ui::WindowScreen screen;
    advance(0);
    EXPECT_TRUE(screen.needsDisplay());
    // Rendering clears the flag, so each later true must come from a change made after the last
    // render.
    screen.render(1);
    EXPECT_FALSE(screen.needsDisplay());

    // Sixty seconds cross a minute boundary whatever second the clock started on.
    advance(60);
    EXPECT_TRUE(screen.needsDisplay()) << "the minute turned";
    screen.render(1);
    EXPECT_FALSE(screen.needsDisplay());

    Application::shared().setNetworkActivityIndicatorVisible(true);
    EXPECT_TRUE(screen.needsDisplay());
    auto busy = screen.render(2);
    Application::shared().setNetworkActivityIndicatorVisible(false);
    EXPECT_NE(busy->pngData(), screen.render(2)->pngData()) << "the activity wheel shows";

    // The comparison above rendered after the indicator went off, so only hiding the bar can set
    // the flag now.
    Application::shared().setStatusBarHidden(true);
    EXPECT_TRUE(screen.needsDisplay());
}

TEST_F(StatusBars, TheActivityIndicatorFollowsTheRequestsOfTheLaunchedApplication)
{
    auto& application = Application::shared();
    auto& activity = net::NetworkActivity::shared();
    application.launch();
    activity.requestStarted();
    EXPECT_TRUE(application.isNetworkActivityIndicatorVisible());
    activity.requestEnded();
    // The delay is passed in two halves: at half of it the indicator is still on, at the whole it
    // is off.
    advance(net::NetworkActivity::offDelay / 2);
    EXPECT_TRUE(application.isNetworkActivityIndicatorVisible()) << "it stays a moment after the last request";
    advance(net::NetworkActivity::offDelay / 2);
    EXPECT_FALSE(application.isNetworkActivityIndicatorVisible());

    application.terminate();
    activity.requestStarted();
    EXPECT_FALSE(application.isNetworkActivityIndicatorVisible()) << "a terminated application no longer follows";
    // NetworkActivity is shared and the fixture does not replace it, so this request is ended and
    // its delay run out before the next case starts.
    activity.requestEnded();
    advance(net::NetworkActivity::offDelay);
}

} // namespace
