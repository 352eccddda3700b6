/*
 * Sets up and tears down the state that the network tests share: the main bundle and device
 * profile once per process, a container and settings for each test. start() wires a request's
 * handlers to an Outcome, and run() adds the wait and takes the handlers off again. waitFor() runs
 * the main loop, so reports can arrive while a test waits.
 */
#include "tests/platform/net/NetworkTestFixture.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/ErrorCode.h"
#include "platform/net/Session.h"

#include <gtest/gtest.h>

namespace net_testing {

namespace {

// One bundle for the whole test program: the User-Agent is built once per run. The folder
// goes when the program ends.
void installTestBundleOnce()
{
    static testing_support::TemporaryFolder bundleFolder;
    // A static's initialiser runs once per process, so later fixtures skip the lambda.
    // bundleFolder is declared first because the lambda writes into it.
    static bool installed = [] {
        foundation::files::writeAtomically(bundleFolder.path() / "Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>CFBundleIdentifier</key><string>com.example.reader</string>
    <key>CFBundleName</key><string>Reader</string>
    <key>CFBundleDisplayName</key><string>Il Lettore</string>
    <key>CFBundleShortVersionString</key><string>2.1</string>
    <key>CFBundleVersion</key><string>210</string>
</dict>
</plist>
)");
        foundation::Bundle::setMain(std::make_shared<foundation::Bundle>(bundleFolder.path()));
        foundation::DeviceProfile device = foundation::DeviceProfile::ipad();
        // These values show up in the User-Agent: together with the plist above they give "Il
        // Lettore 2.1 rv:210 (iPad; iPhone OS 6.1.3; it_IT)", which UserAgentTests.cpp expects
        // word for word.
        device.model = "iPad";
        device.systemName = "iPhone OS";
        device.systemVersion = "6.1.3";
        device.localeIdentifier = "it_IT";
        foundation::DeviceProfile::setCurrent(device);
        return true;
    }();
    (void)installed;
}

} // namespace

bool Outcome::hasCode(net::ErrorCode code) const
{
    return error && net::hasCode(*error, code);
}

NetworkTest::NetworkTest() : _savedSettings(net::Settings::current())
{
    installTestBundleOnce();
    foundation::Container::setCurrent(std::make_shared<foundation::Container>(_folder.path() / "home"));
    changeSettings([](net::Settings& settings) { settings.timeOutSeconds = shortTimeOut; });
}

NetworkTest::~NetworkTest()
{
    // Members are destroyed after the destructor's body, so the network thread is stopped while
    // _server and _folder still exist.
    net::Session::shared().shutdown();
    net::Settings::setCurrent(_savedSettings);
}

foundation::URL NetworkTest::url(std::string_view pathAndQuery) const
{
    auto parsed = foundation::URL::URLWithString(_server.url(pathAndQuery));
    if (!parsed)
        throw std::runtime_error("the test server's URL does not parse");
    return *parsed;
}

void NetworkTest::changeSettings(const std::function<void(net::Settings&)>& change)
{
    // Works on a copy of the current settings, so whatever the change leaves alone keeps its value
    // and successive calls add up.
    net::Settings settings = net::Settings::current();
    change(settings);
    net::Settings::setCurrent(settings);
}

void NetworkTest::start(net::HTTPRequest& request, Outcome& outcome)
{
    request.setCompletionHandler([&outcome](const net::Response& response) {
        outcome.response = response;
        ++outcome.reports;
        // Once false it stays false, so a single report off the main thread is enough to show.
        outcome.onMainThread = outcome.onMainThread && foundation::isMainThread();
    });
    request.setFailureHandler([&outcome](const foundation::Error& error) {
        outcome.error = error;
        ++outcome.reports;
        outcome.onMainThread = outcome.onMainThread && foundation::isMainThread();
    });
    request.startAsynchronous();
}

Outcome NetworkTest::run(net::HTTPRequest& request)
{
    Outcome outcome;
    start(request, outcome);
    // EXPECT and not ASSERT: ASSERT returns without a value, which does not compile here, and even
    // after a time-out the handlers must come off, because they refer to the local outcome.
    EXPECT_TRUE(waitFor([&] { return outcome.reports > 0; })) << request.url().absoluteString();
    request.setCompletionHandler(nullptr);
    request.setFailureHandler(nullptr);
    return outcome;
}

bool NetworkTest::waitFor(const std::function<bool()>& predicate)
{
    return foundation::RunLoop::main().runUntil(predicate, 20);
}

} // namespace net_testing
