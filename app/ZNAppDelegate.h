#pragma once

#include "platform/ui/ApplicationDelegate.h"
#include "screens/LaunchOverlayHost.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class ImageView;
class NavigationController;
class ViewController;
class Window;
} // namespace ui

class MainController;

// The application's delegate: the launch sequence (platform manager, beta SDK, analytics,
// the service client's key, the window, the remote-notification registration and the
// first screen), the service client's subscription and usage events as the application
// changes state, the incoming URLs of the application's own scheme, and the launch
// overlay laid over the first screen. Made by applicationMain under its class name and
// owned by the application for the whole run. Main thread only.
class ZNAppDelegate : public ui::ApplicationDelegate,
                      public LaunchOverlayHost,
                      public std::enable_shared_from_this<ZNAppDelegate> {
public:
    // The name under which applicationMain finds the class.
    static const char* className();
    // The delegate that launched; null before launch.
    static std::shared_ptr<ZNAppDelegate> appDelegate();

    // Seconds the overlay stays opaque, and how long it then takes to fade out.
    static constexpr double loaderDisplayDuration = 1.5;
    static constexpr double loaderFadeDuration = 0.5;

    bool didFinishLaunchingWithOptions(ui::Application& application, const foundation::Value& launchOptions) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(ui::Application& application, const foundation::Data& token) override;
    void didFailToRegisterForRemoteNotificationsWithError(ui::Application& application, const foundation::Error& error) override;
    void applicationDidEnterBackground(ui::Application& application) override;
    void applicationWillTerminate(ui::Application& application) override;
    void applicationDidBecomeActive(ui::Application& application) override;
    bool handleOpenURL(ui::Application& application, const foundation::URL& url) override;
    bool openURL(ui::Application& application, const foundation::URL& url, const std::string& sourceApplication,
        const foundation::Value& annotation) override;

    // Lays the launch image over the host's view and fades it out after
    // loaderDisplayDuration. An overlay that is still shown gives way to the new one.
    void initLoaderViewInController(const std::shared_ptr<ui::ViewController>& host) override;
    // Fades the overlay out and then removes it.
    void hideLoaderView();

    const std::shared_ptr<ui::Window>& window() const { return _window; }
    void setWindow(std::shared_ptr<ui::Window> window) { _window = std::move(window); }
    // The launch overlay while it is shown.
    const std::shared_ptr<ui::ImageView>& loaderImageView() const { return _loaderImageView; }
    // The first screen's navigation controller: the iPhone's plain one around the article
    // list, the iPad's SVNavigationController around MainController.
    const std::shared_ptr<ui::NavigationController>& navigationController() const { return _navigationController; }
    const std::shared_ptr<MainController>& mainController() const { return _mainController; }

    // The launch sequence, one step after the other in this order; launching runs them
    // all.
    struct LaunchStep {
        const char* name;
        void (ZNAppDelegate::*run)(ui::Application& application);
    };
    static const std::vector<LaunchStep>& launchSteps();

private:
    void recordSharedDelegate(ui::Application& application);
    void makePlatformManager(ui::Application& application);
    void startBetaSDK(ui::Application& application);
    void startAnalytics(ui::Application& application);
    void giveServiceItsKey(ui::Application& application);
    void makeWindow(ui::Application& application);
    void registerForRemoteNotifications(ui::Application& application);
    void showFirstScreen(ui::Application& application);
    void showPadRoot();
    void showPhoneRoot(ui::Application& application);
    void saveAndReportClose();

    std::shared_ptr<MainController> _mainController;
    std::shared_ptr<ui::ImageView> _loaderImageView;
    std::shared_ptr<ui::Window> _window;
    // Views do not keep their controllers: the first screen's controllers live here.
    std::shared_ptr<ui::NavigationController> _navigationController;
};
