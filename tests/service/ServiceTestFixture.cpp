/*
 * Sets up and takes down the process-wide state that the service client works with: main bundle,
 * user defaults, container, device profile, service address and shared manager. The manager is
 * reset last in the constructor, so the one a test asks for is made in finished surroundings, and
 * first in the destructor, before those are removed. The waiting helpers all go through waitFor,
 * which runs the main loop so that replies can be handled while the test waits.
 */
#include "tests/service/ServiceTestFixture.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DeviceIdentifiers.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Session.h"

#include <gtest/gtest.h>

namespace service_testing {

// The device profile is saved in the initializer because the body replaces it.
ServiceTest::ServiceTest() : _savedDevice(foundation::DeviceProfile::current())
{
    foundation::files::createDirectories(_folder.path() / "bundle");
    foundation::files::writeAtomically(_folder.path() / "bundle" / "Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
    <key>CFBundleIdentifier</key><string>com.example.reader</string>
    <key>CFBundleName</key><string>Reader</string>
</dict></plist>
)");
    foundation::Bundle::setMain(std::make_shared<foundation::Bundle>(_folder.path() / "bundle"));
    foundation::UserDefaults::resetStandard();
    foundation::Container::setCurrent(std::make_shared<foundation::Container>(_folder.path() / "home"));

    foundation::DeviceProfile device = foundation::DeviceProfile::iphone();
    device.model = "iPhone";
    device.systemName = "iPhone OS";
    device.systemVersion = "6.1.3";
    foundation::DeviceProfile::setCurrent(device);

    // The server's address is known only at run time. The path added here is the prefix that
    // subscribePath and eventsPath start with.
    foundation::Settings::setOverride("ServiceBaseURL", _server.url("/service"));
    SVManager::resetDefaultManager();
}

ServiceTest::~ServiceTest()
{
    SVManager::resetDefaultManager();
    // The server is a member and is destroyed only after this body, so the session is shut down
    // while it still exists.
    net::Session::shared().shutdown();
    foundation::Settings::removeOverrides();
    foundation::UserDefaults::resetStandard();
    foundation::Container::setCurrent(nullptr);
    foundation::Bundle::setMain(nullptr);
    foundation::DeviceProfile::setCurrent(_savedDevice);
}

// Both resets come before defaultManager, so the new manager reads defaults loaded again from the
// file. A manager pointer taken earlier still means the previous run.
std::shared_ptr<SVManager> ServiceTest::relaunch()
{
    SVManager::resetDefaultManager();
    foundation::UserDefaults::resetStandard();
    return SVManager::defaultManager();
}

// Opens a second UserDefaults on the same file, so a value that is set only in memory does not
// show.
bool ServiceTest::storedRegistered()
{
    foundation::UserDefaults fromFile(foundation::UserDefaults::standard().file());
    return fromFile.boolForKey(SVManager::registeredKey);
}

void ServiceTest::storeRegistered(bool registered)
{
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setBool(registered, SVManager::registeredKey);
    // Writes the value to the file now; relaunch drops the copy in memory.
    defaults.synchronize();
}

std::string ServiceTest::guid()
{
    return foundation::DeviceIdentifiers().globalIdentifier();
}

std::string ServiceTest::confirmingReply(const std::string& deviceGuid)
{
    return R"({"status":"subscribed","device":{"device_guid":")" + deviceGuid + R"(","push_enabled":true}})";
}

bool ServiceTest::waitFor(const std::function<bool()>& predicate)
{
    return foundation::RunLoop::main().runUntil(predicate, 20);
}

// The index counts from zero, so 1 waits for the second request on that path. After a time-out the
// expectation fails but the test goes on, with an empty request instead of a read past the end.
testing_support::RecordedRequest ServiceTest::waitForRequest(std::string_view path, size_t index)
{
    EXPECT_TRUE(waitFor([&] { return _server.requestCount(path) > index; })) << path;
    auto requests = _server.requestsFor(path);
    return index < requests.size() ? requests[index] : testing_support::RecordedRequest();
}

bool ServiceTest::waitForLog(std::string_view fragment)
{
    return waitFor([&] { return _logs.contains(fragment); });
}

} // namespace service_testing
