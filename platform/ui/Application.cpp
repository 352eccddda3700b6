/*
 * Runs the application's life cycle as a state machine and carries its events to the delegate and
 * the notification center. A transition sets the new state first, then calls the delegate, then
 * posts the notification, so the delegate already sees the new state. launch() starts following
 * the device's orientation and the network activity, and terminate() stops both. Outgoing URLs go
 * through the opener, while an incoming one needs a declared scheme before the delegate is asked.
 * Push registration is answered on the main run loop, through the delegate.
 */
#include "platform/ui/Application.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringCase.h"
#include "platform/net/NetworkActivity.h"
#include "platform/ui/Device.h"
#include "platform/ui/InterfaceRotation.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// Made on first use. The reference to the static pointer itself is what lets setShared() swap the
// instance.
std::shared_ptr<Application>& sharedInstance()
{
    static std::shared_ptr<Application> instance = std::make_shared<Application>();
    return instance;
}

// Schemes compare without case, as URLs define them.
bool declaresScheme(const foundation::Bundle& bundle, const std::string& scheme)
{
    const auto wanted = foundation::asciiLowercase(scheme);
    for (const auto& type : bundle.objectForInfoDictionaryKey("CFBundleURLTypes").array()) {
        for (const auto& declared : type["CFBundleURLSchemes"].array()) {
            // An entry that is not a string gives a null pointer and is passed over.
            if (const auto* name = declared.string(); name && foundation::asciiLowercase(*name) == wanted)
                return true;
        }
    }
    return false;
}

} // namespace

Application::Application()
    : _opener(std::make_shared<DesktopURLOpener>())
{
}

// Don't keep this reference across setShared(): the old instance may be destroyed there.
Application& Application::shared()
{
    return *sharedInstance();
}

void Application::setShared(std::shared_ptr<Application> application)
{
    if (application)
        sharedInstance() = std::move(application);
}

void Application::post(const char* name)
{
    foundation::NotificationCenter::defaultCenter().post(name, this);
}

void Application::launch(const foundation::Value& launchOptions)
{
    // No transition leads back to NotRunning, so an application launches once and cannot be
    // launched again after terminate().
    if (_state != ApplicationState::NotRunning)
        return;
    _state = ApplicationState::Inactive;
    Device& device = Device::current();
    device.beginGeneratingDeviceOrientationNotifications();
    // The key window is looked up at each turn, so a window made or changed after launch is
    // followed too. Device orientations that no interface orientation matches leave the interface
    // as it is.
    _orientationObservation = foundation::NotificationCenter::defaultCenter().addObserver(
        DeviceOrientationDidChangeNotification, &device, [](const foundation::Notification&) {
            auto orientation = Device::current().orientation();
            auto window = Window::keyWindow();
            if (window && isValidInterfaceOrientation(orientation))
                rotateInterface(*window, interfaceOrientationFor(orientation), rotationDuration);
        });
    // The status bar's activity indicator follows the application's requests.
    auto& activity = net::NetworkActivity::shared();
    // Read once here, so that activity already under way at launch shows as well.
    _networkActivityIndicatorVisible = activity.isActive();
    // The activity object is shared and can outlive this application, so the listener holds it
    // weakly. weak_from_this() is empty unless a shared_ptr owns the application, and the listener
    // would then do nothing.
    activity.setListener([weak = weak_from_this()](bool active) {
        if (auto self = weak.lock())
            self->setNetworkActivityIndicatorVisible(active);
    });
    // The local copy keeps the delegate alive through its own callback, even if that callback
    // calls setDelegate(). The other transitions do the same.
    if (auto delegate = _delegate)
        delegate->didFinishLaunchingWithOptions(*this, launchOptions);
    // A device held sideways at launch shows the interface turned from the start.
    auto window = Window::keyWindow();
    // Comes after the delegate's callback, which may be what creates the key window. The duration
    // of 0 turns it without an animation.
    if (window && device.orientation() != DeviceOrientation::Portrait && isValidInterfaceOrientation(device.orientation()))
        rotateInterface(*window, interfaceOrientationFor(device.orientation()), 0);
    post(ApplicationDidFinishLaunchingNotification);
    becomeActive();
}

void Application::becomeActive()
{
    // A background application is not activated from here: enterForeground() has to bring it to
    // Inactive first.
    if (_state != ApplicationState::Inactive)
        return;
    _state = ApplicationState::Active;
    if (auto delegate = _delegate)
        delegate->applicationDidBecomeActive(*this);
    post(ApplicationDidBecomeActiveNotification);
}

void Application::resignActive()
{
    if (_state != ApplicationState::Active)
        return;
    _state = ApplicationState::Inactive;
    if (auto delegate = _delegate)
        delegate->applicationWillResignActive(*this);
    post(ApplicationWillResignActiveNotification);
}

void Application::enterBackground()
{
    // Does nothing unless the state is Active, so Active and Inactive both arrive at the check
    // below as Inactive. The check then turns away the states NotRunning, Background and
    // Terminated.
    resignActive();
    if (_state != ApplicationState::Inactive)
        return;
    _state = ApplicationState::Background;
    if (auto delegate = _delegate)
        delegate->applicationDidEnterBackground(*this);
    post(ApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground()
{
    if (_state != ApplicationState::Background)
        return;
    // Inactive is the only state becomeActive() accepts, so it has to be set before the call at
    // the end.
    _state = ApplicationState::Inactive;
    if (auto delegate = _delegate)
        delegate->applicationWillEnterForeground(*this);
    post(ApplicationWillEnterForegroundNotification);
    becomeActive();
}

void Application::terminate()
{
    if (_state == ApplicationState::NotRunning || _state == ApplicationState::Terminated)
        return;
    // An active application hears of resigning first; one in the background goes straight to
    // Terminated.
    resignActive();
    _state = ApplicationState::Terminated;
    // Undoes what launch() set up, before the delegate's last callback. The end call for the
    // orientation notifications pairs with the begin call there.
    _orientationObservation.remove();
    net::NetworkActivity::shared().setListener({});
    Device::current().endGeneratingDeviceOrientationNotifications();
    if (auto delegate = _delegate)
        delegate->applicationWillTerminate(*this);
    post(ApplicationWillTerminateNotification);
}

void Application::setStatusBarStyle(StatusBarStyle style, bool /*animated*/)
{
    _statusBarStyle = style;
}

void Application::setStatusBarHidden(bool hidden, bool /*animated*/)
{
    // An unchanged value stops here, so the window code is told only of real changes.
    if (hidden == _statusBarHidden)
        return;
    _statusBarHidden = hidden;
    // Only the running application's status bar is the one on the screen.
    if (this == sharedInstance().get())
        Window::statusBarVisibilityChanged(!hidden);
}

void Application::scheduleLocalNotification(LocalNotification notification)
{
    _localNotifications.push_back(std::move(notification));
}

bool Application::canOpenURL(const foundation::URL& url) const
{
    return _opener && _opener->canOpenURL(url);
}

bool Application::openURL(const foundation::URL& url)
{
    return _opener && _opener->openURL(url);
}

bool Application::openIncomingURL(const foundation::URL& url)
{
    // Only the scheme is logged: the rest of a URL may carry what is nobody else's business.
    if (!declaresScheme(foundation::Bundle::main(), url.scheme())) {
        foundation::log("refused a URL of the scheme \"{}\", which the bundle does not declare", url.scheme());
        return false;
    }
    auto delegate = _delegate;
    bool accepted = delegate && delegate->openURL(*this, url, "", foundation::Value());
    foundation::log("the application {} the URL of the scheme \"{}\"", accepted ? "accepted" : "refused", url.scheme());
    return accepted;
}

void Application::registerForRemoteNotificationTypes(unsigned types)
{
    // As on phones, the answer comes from the push service later, never inside this call.
    foundation::RunLoop::main().perform([weak = weak_from_this(), types] {
        // If the application is gone by that turn of the loop, the registration is dropped without
        // an answer.
        if (auto self = weak.lock())
            self->finishRemoteNotificationRegistration(types);
    });
}

void Application::finishRemoteNotificationRegistration(unsigned types)
{
    std::optional<foundation::Data> token;
    if (_tokenSource)
        token = _tokenSource();
    // A missing source, a source that answers nothing and an empty token all count as failure;
    // only the error's text tells the missing source apart.
    if (!token || token->empty()) {
        // A failed attempt also clears the types that an earlier successful one enabled.
        _enabledRemoteNotificationTypes = RemoteNotificationTypeNone;
        foundation::Error error(ApplicationErrorDomain, RemoteNotificationsUnavailableError,
            _tokenSource ? "The push service gave no device token."
                         : "Remote notifications are not available: no push service is set up on this device.");
        if (auto delegate = _delegate)
            delegate->didFailToRegisterForRemoteNotificationsWithError(*this, error);
        return;
    }
    // Set before the callback, so the delegate can already read the enabled types there.
    _enabledRemoteNotificationTypes = types;
    if (auto delegate = _delegate)
        delegate->didRegisterForRemoteNotificationsWithDeviceToken(*this, *token);
}

} // namespace ui
