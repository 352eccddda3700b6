#pragma once

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Log.h"
#include "service/SVManager.h"
#include "tests/support/ManualClockFixture.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestServer.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace service_testing {

inline constexpr const char* subscribePath = "/service/notifications/devices/subscribe";
inline constexpr const char* eventsPath = "/service/product/events/add";

// The service client against the loopback server: a test bundle and device, a fresh
// container for the user defaults, the service address pointing at the server, a fresh
// shared manager, a manual clock, and every log line captured.
class ServiceTest : public testing_support::ManualClockFixture {
protected:
    ServiceTest();
    ~ServiceTest() override;

    testing_support::TestServer& server() { return _server; }
    const foundation::LogCapture& logs() const { return _logs; }
    std::shared_ptr<SVManager> manager() { return SVManager::defaultManager(); }
    // The shared manager of the next run: made anew, with the user defaults read back
    // from their file.
    std::shared_ptr<SVManager> relaunch();

    // The flag as the next run finds it in the user-defaults file.
    bool storedRegistered();
    void storeRegistered(bool registered);

    // This device's global identifier, as the service should know it.
    static std::string guid();
    // A subscription reply naming the device.
    static std::string confirmingReply(const std::string& deviceGuid);

    // Runs the main loop until the predicate holds; false after a generous real-time limit.
    static bool waitFor(const std::function<bool()>& predicate);
    // The request with that index of the path, once it has arrived (and its reply has
    // been handled when the client logs it).
    testing_support::RecordedRequest waitForRequest(std::string_view path, size_t index = 0);
    bool waitForLog(std::string_view fragment);

private:
    foundation::LogCapture _logs;
    testing_support::TemporaryFolder _folder;
    testing_support::TestServer _server;
    foundation::DeviceProfile _savedDevice;
};

} // namespace service_testing
