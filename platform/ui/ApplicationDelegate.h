#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

#include <string>

namespace ui {

class Application;

// What the application tells its delegate. Every call is optional and comes on the main
// thread; each life-cycle call comes before the notification of the same name.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool didFinishLaunchingWithOptions(Application&, const foundation::Value& /*launchOptions*/) { return true; }
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationWillTerminate(Application&) {}

    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const foundation::Data& /*token*/) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application&, const foundation::Error&) {}

    virtual bool handleOpenURL(Application&, const foundation::URL&) { return false; }
    virtual bool openURL(Application& application, const foundation::URL& url, const std::string& /*sourceApplication*/,
        const foundation::Value& /*annotation*/)
    {
        return handleOpenURL(application, url);
    }
};

} // namespace ui
