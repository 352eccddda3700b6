#pragma once

#include "app/ZNAppDelegate.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"
#include "platform/net/Settings.h"
#include "platform/ui/Application.h"
#include "tests/core/ManagerFixture.h"
#include "tests/support/TestServer.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace app_testing {

inline constexpr const char* subscribePath = "/service/notifications/devices/subscribe";
inline constexpr const char* eventsPath = "/service/product/events/add";

// The application as the platform starts it: a fresh ui::Application with the delegate
// made by its class name, the demo bundle copied into a temporary folder as the main
// bundle, a fresh container, a phone, a manual clock, fresh shared managers and SDKs, the
// maker's service on a loopback server and every log line captured. All of it is put back
// afterwards.
class AppTest : public core_testing::ManagerFixture {
protected:
    AppTest();
    ~AppTest() override;

    ui::Application& application() { return *_application; }
    std::shared_ptr<ZNAppDelegate> delegate() const { return _delegate; }
    testing_support::TestServer& server() { return _server; }
    const foundation::LogCapture& logs() const { return _logs; }

    // Also forgets the images drawn for the former device.
    void setDevice(foundation::DeviceProfile profile);
    // The service's answer to subscriptions, as the next run finds it stored.
    void storeRegistered(bool registered);
    // A push service that hands out this token.
    void setDeviceToken(foundation::Data token);

    // Launches and becomes active, as the platform does at start-up; the remote-
    // notification registration answers on the next turn.
    void launch();

    // Runs the main loop (not the clock) until the predicate holds; false after a
    // generous real-time limit.
    static bool waitFor(const std::function<bool()>& predicate);
    // Without the service's API key the service client sends nothing and logs, at once,
    // each subscription and event it was asked for: the configuration loses its key, so
    // that what the application asks of the client shows in order and without a network.
    void withoutApiKey();
    // Those requests, and the saves of the store, in the order they came: "subscribe",
    // the event names, and "store saved".
    std::vector<std::string> serviceJournal() const;

private:
    foundation::LogCapture _logs;
    testing_support::TestServer _server;
    net::Settings _savedNetworkSettings;
    std::string _savedYouTubeWebHost;
    std::string _savedYouTubeImageHost;
    std::shared_ptr<ui::Application> _application;
    std::shared_ptr<ZNAppDelegate> _delegate;
};

// The value of one field of a form body ("" when absent), percent-decoded.
std::string formField(const std::string& body, std::string_view name);

} // namespace app_testing
