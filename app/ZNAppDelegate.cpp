#include "app/ZNAppDelegate.h"

#include "app/LayerSettings.h"
#include "app/SVNavigationController.h"
#include "core/KestravaManager.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/sdk/BetaSDK.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegateClasses.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceRotation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "screens/FirstViewController.h"
#include "screens/MainController.h"
#include "service/SVManager.h"

namespace {

const ui::ApplicationDelegateRegistration registration(ZNAppDelegate::className(),
    [] { return std::make_shared<ZNAppDelegate>(); });

std::weak_ptr<ZNAppDelegate>& sharedDelegate()
{
    static std::weak_ptr<ZNAppDelegate> delegate;
    return delegate;
}

std::string launchImageName(const ui::ViewController& host)
{
    if (foundation::DeviceProfile::current().isPad()) {
        auto orientation = host.interfaceOrientation();
        bool portrait = orientation == foundation::InterfaceOrientation::Portrait
            || orientation == foundation::InterfaceOrientation::PortraitUpsideDown;
        return portrait ? "Default-Portrait.png" : "Default-Landscape.png";
    }
    return ui::Screen::main().bounds().height() == 568.0 ? "Default-568h.png" : "Default.png";
}

} // namespace

const char* ZNAppDelegate::className()
{
    return "ZNAppDelegate";
}

std::shared_ptr<ZNAppDelegate> ZNAppDelegate::appDelegate()
{
    return sharedDelegate().lock();
}

const std::vector<ZNAppDelegate::LaunchStep>& ZNAppDelegate::launchSteps()
{
    static const std::vector<LaunchStep> steps = {
        {"shared delegate", &ZNAppDelegate::recordSharedDelegate},
        // Made first: it sets up the user defaults that it owns.
        {"platform manager", &ZNAppDelegate::makePlatformManager},
        {"beta SDK", &ZNAppDelegate::startBetaSDK},
        {"analytics", &ZNAppDelegate::startAnalytics},
        {"service key", &ZNAppDelegate::giveServiceItsKey},
        {"window", &ZNAppDelegate::makeWindow},
        {"remote notifications", &ZNAppDelegate::registerForRemoteNotifications},
        {"first screen", &ZNAppDelegate::showFirstScreen},
    };
    return steps;
}

bool ZNAppDelegate::didFinishLaunchingWithOptions(ui::Application& application, const foundation::Value&)
{
    for (const auto& step : launchSteps())
        (this->*step.run)(application);
    return true;
}

// With the settings that the layers keep for themselves (hosts of the probe and of YouTube).
void ZNAppDelegate::recordSharedDelegate(ui::Application&)
{
    sharedDelegate() = weak_from_this();
    applySettingsToLayers();
}

void ZNAppDelegate::makePlatformManager(ui::Application&)
{
    KestravaManager::defaultManager();
}

void ZNAppDelegate::startBetaSDK(ui::Application&)
{
    if (auto token = KestravaManager::betaTeamToken(); token && !token->empty())
        sdk::BetaSDK::shared().start(*token);
}

void ZNAppDelegate::startAnalytics(ui::Application&)
{
    KestravaManager::startGoogleAnalyticsTracking();
}

void ZNAppDelegate::giveServiceItsKey(ui::Application&)
{
    SVManager::defaultManager()->setApi_key(KestravaManager::pushApiKey().value_or(""));
}

void ZNAppDelegate::makeWindow(ui::Application&)
{
    _window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    _window->setAutoresizesSubviews(true);
    _window->setAutoresizingMask(ui::ViewAutoresizingFlexibleHeight);
    _window->setBackgroundColor(gfx::Color::black());
    _window->makeKeyAndVisible();
}

// The answer comes on a later turn, once the first screen stands.
void ZNAppDelegate::registerForRemoteNotifications(ui::Application& application)
{
    application.registerForRemoteNotificationTypes(
        ui::RemoteNotificationTypeBadge | ui::RemoteNotificationTypeSound | ui::RemoteNotificationTypeAlert);
    if (_window)
        _window->makeKeyAndVisible();
}

void ZNAppDelegate::showFirstScreen(ui::Application& application)
{
    if (foundation::DeviceProfile::current().isPad())
        showPadRoot();
    else
        showPhoneRoot(application);
}

// The iPad root asks for the launch overlay itself when it is first shown.
void ZNAppDelegate::showPadRoot()
{
    _mainController = MainController::initWithNibName("MainController_iPad");
    auto navigation = ui::NavigationController::withRootViewController<SVNavigationController>(_mainController);
    navigation->setNavigationBarHidden(true);
    _navigationController = navigation;
    // A device held sideways turns the root before it first shows, so that it asks for the
    // launch picture of the orientation it is shown in.
    const auto device = ui::Device::current().orientation();
    if (ui::isValidInterfaceOrientation(device)
        && ui::interfaceOrientationFor(device) != foundation::InterfaceOrientation::Portrait) {
        const auto orientation = ui::interfaceOrientationFor(device);
        ui::rotateInterface(*_window, orientation, 0);
        navigation->view();
        navigation->rotateToInterfaceOrientation(orientation, 0, _window->applicationFrame());
    }
    // A controller whose view stands directly in the window is the one that rotates.
    _window->addSubview(navigation->view());
}

void ZNAppDelegate::showPhoneRoot(ui::Application& application)
{
    application.setStatusBarStyle(ui::StatusBarStyle::BlackOpaque);
    auto list = std::make_shared<FirstViewController>("FirstViewController_iPhone");
    auto listView = list->view();
    listView->setAutoresizesSubviews(true);
    listView->setAutoresizingMask(ui::ViewAutoresizingFlexibleHeight);
    _navigationController = ui::NavigationController::withRootViewController(list);
    _window->addSubview(_navigationController->view());
    initLoaderViewInController(_navigationController);
}

void ZNAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(ui::Application&, const foundation::Data& token)
{
    foundation::log("didRegisterForRemoteNotificationsWithDeviceToken");
    // The token identifies the device to the push service: its size is all the log gets.
    foundation::log("Sending registration: a device token of {} bytes", token.size());
    auto service = SVManager::defaultManager();
    service->setTokenData(token);
    service->update();
}

void ZNAppDelegate::didFailToRegisterForRemoteNotificationsWithError(ui::Application&, const foundation::Error& error)
{
    foundation::log("notification: {}", error.description());
    auto service = SVManager::defaultManager();
    if (!service->registered())
        service->update();
}

void ZNAppDelegate::applicationDidEnterBackground(ui::Application&)
{
    saveAndReportClose();
}

void ZNAppDelegate::applicationWillTerminate(ui::Application&)
{
    saveAndReportClose();
}

// The store is saved first: what the reader did must be on disk whatever becomes of the
// event.
void ZNAppDelegate::saveAndReportClose()
{
    KestravaManager::defaultManager()->saveContext();
    auto service = SVManager::defaultManager();
    if (service->registered())
        service->sendEvent("app_close");
}

void ZNAppDelegate::applicationDidBecomeActive(ui::Application& application)
{
    auto service = SVManager::defaultManager();
    if (service->registered())
        service->sendEvent("app_open");
    foundation::NotificationCenter::defaultCenter().post("SVDidBecomeActive");
    application.setApplicationIconBadgeNumber(0);
    application.cancelAllLocalNotifications();
}

bool ZNAppDelegate::handleOpenURL(ui::Application&, const foundation::URL& url)
{
    return KestravaManager::defaultManager()->handleURL(url);
}

bool ZNAppDelegate::openURL(ui::Application&, const foundation::URL& url, const std::string&, const foundation::Value&)
{
    return KestravaManager::defaultManager()->handleURL(url);
}

void ZNAppDelegate::initLoaderViewInController(const std::shared_ptr<ui::ViewController>& host)
{
    if (!host)
        return;
    // Only one overlay at a time: one left beneath a newer one would never be faded.
    if (_loaderImageView)
        _loaderImageView->removeFromSuperview();

    auto hostView = host->view();
    auto overlay = std::make_shared<ui::ImageView>(gfx::Image::imageNamed(launchImageName(*host)));
    _loaderImageView = overlay;
    hostView->addSubview(overlay);
    overlay->setFrame(hostView->bounds());
    overlay->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    // The image keeps its size on the view's bottom edge, so the part of the launch image
    // under the status bar falls outside.
    overlay->setContentMode(ui::ContentMode::Bottom);

    // Each overlay fades after its own full display time, even when an earlier one's
    // delay is still running.
    foundation::RunLoop::main().performAfter(loaderDisplayDuration,
        [weak = weak_from_this(), shown = std::weak_ptr<ui::ImageView>(overlay)] {
            auto self = weak.lock();
            auto overlay = shown.lock();
            if (self && overlay && self->_loaderImageView == overlay)
                self->hideLoaderView();
        });
}

void ZNAppDelegate::hideLoaderView()
{
    auto overlay = _loaderImageView;
    if (!overlay)
        return;
    ui::View::animateWithDuration(
        loaderFadeDuration, [overlay] { overlay->setAlpha(0.0); },
        [weak = weak_from_this(), overlay](bool) {
            overlay->removeFromSuperview();
            auto self = weak.lock();
            if (self && self->_loaderImageView == overlay)
                self->_loaderImageView.reset();
        });
}
