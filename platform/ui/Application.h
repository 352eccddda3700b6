#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/URLOpener.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

inline constexpr const char* ApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* ApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* ApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* ApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* ApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* ApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";

enum class ApplicationState { NotRunning, Inactive, Active, Background, Terminated };

enum class StatusBarStyle { Default = 0, BlackTranslucent = 1, BlackOpaque = 2 };

// Bit flags of registerForRemoteNotificationTypes.
enum RemoteNotificationType : unsigned {
    RemoteNotificationTypeNone = 0,
    RemoteNotificationTypeBadge = 1,
    RemoteNotificationTypeSound = 2,
    RemoteNotificationTypeAlert = 4,
};

// The error domain of the application object's failures.
inline constexpr const char* ApplicationErrorDomain = "ui.Application";
// The push service cannot be reached: no token source is set.
inline constexpr int RemoteNotificationsUnavailableError = 3010;

struct LocalNotification {
    foundation::Date fireDate;
    std::string alertBody;
};

// The running application: its delegate, its life-cycle state, the icon badge, the status
// bar flags, the URL opener and the remote-notification registration. One shared instance
// per process (tests install a fresh one). It owns its delegate: the delegate made by
// applicationMain has no other owner. Always held by a shared_ptr. Main thread only.
class Application : public std::enable_shared_from_this<Application> {
public:
    Application();

    static Application& shared();
    // Replaces the shared instance (tests start each case on a new one).
    static void setShared(std::shared_ptr<Application> application);

    ApplicationDelegate* delegate() const { return _delegate.get(); }
    std::shared_ptr<ApplicationDelegate> delegatePointer() const { return _delegate; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { _delegate = std::move(delegate); }

    ApplicationState applicationState() const { return _state; }

    // Seconds that an interface rotation takes after the device turned.
    static constexpr double rotationDuration = 0.4;

    // Life-cycle transitions, driven by the host (the desktop window, a test). Each runs
    // the steps the state machine needs on the way: entering the background from the
    // active state resigns active first, coming back to the foreground becomes active
    // afterwards. A transition that does not apply in the current state does nothing.
    // Launching also starts following the device's orientation (the key window's
    // interface turns with it) and the network activity of the application's requests
    // (the status bar's indicator shows it until the application terminates).
    void launch(const foundation::Value& launchOptions = {});
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    void terminate();

    int applicationIconBadgeNumber() const { return _badgeNumber; }
    void setApplicationIconBadgeNumber(int number) { _badgeNumber = number; }

    StatusBarStyle statusBarStyle() const { return _statusBarStyle; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    bool isStatusBarHidden() const { return _statusBarHidden; }
    void setStatusBarHidden(bool hidden, bool animated = false);

    bool isNetworkActivityIndicatorVisible() const { return _networkActivityIndicatorVisible; }
    void setNetworkActivityIndicatorVisible(bool visible) { _networkActivityIndicatorVisible = visible; }

    const std::vector<LocalNotification>& scheduledLocalNotifications() const { return _localNotifications; }
    void scheduleLocalNotification(LocalNotification notification);
    void cancelAllLocalNotifications() { _localNotifications.clear(); }

    // The opener starts as the desktop's; null refuses every URL.
    void setURLOpener(std::shared_ptr<URLOpener> opener) { _opener = std::move(opener); }
    URLOpener* urlOpener() const { return _opener.get(); }
    bool canOpenURL(const foundation::URL& url) const;
    bool openURL(const foundation::URL& url);

    // A URL that another program opened with this application (the desktop's opener, a
    // command-line argument), handed over as a phone does: only a URL whose scheme the main
    // bundle declares under "CFBundleURLTypes" reaches the delegate's openURL callback;
    // any other is refused with a log line. Whether the delegate accepted it.
    bool openIncomingURL(const foundation::URL& url);

    // Where a device token comes from; this platform has no push service of its own. The
    // source may answer nothing, which counts as a refusal.
    using RemoteNotificationTokenSource = std::function<std::optional<foundation::Data>()>;
    void setRemoteNotificationTokenSource(RemoteNotificationTokenSource source) { _tokenSource = std::move(source); }
    // Answers on a later turn of the main run loop, with the token or with an error of
    // ApplicationErrorDomain.
    void registerForRemoteNotificationTypes(unsigned types);
    unsigned enabledRemoteNotificationTypes() const { return _enabledRemoteNotificationTypes; }

private:
    void post(const char* name);
    void finishRemoteNotificationRegistration(unsigned types);

    std::shared_ptr<ApplicationDelegate> _delegate;
    ApplicationState _state = ApplicationState::NotRunning;
    int _badgeNumber = 0;
    StatusBarStyle _statusBarStyle = StatusBarStyle::Default;
    bool _statusBarHidden = false;
    bool _networkActivityIndicatorVisible = false;
    std::vector<LocalNotification> _localNotifications;
    std::shared_ptr<URLOpener> _opener;
    RemoteNotificationTokenSource _tokenSource;
    unsigned _enabledRemoteNotificationTypes = 0;
    foundation::ObservationToken _orientationObservation;
};

} // namespace ui
