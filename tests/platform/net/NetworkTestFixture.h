#pragma once

#include "platform/foundation/Error.h"
#include "platform/net/ErrorCode.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/Response.h"
#include "platform/net/Settings.h"
#include "tests/support/ManualClockFixture.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestServer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace net_testing {

// What a request reported, as its handlers saw it.
struct Outcome {
    std::optional<net::Response> response;
    std::optional<foundation::Error> error;
    int reports = 0;
    bool onMainThread = true;

    bool hasCode(net::ErrorCode code) const;
};

// A test against the loopback server: a fresh container (for the cookie file), the test
// bundle, a manual clock, settings with a short time-out, and the network thread stopped
// afterwards so that no connection or cookie reaches the next test.
class NetworkTest : public testing_support::ManualClockFixture {
protected:
    NetworkTest();
    ~NetworkTest() override;

    testing_support::TestServer& server() { return _server; }
    foundation::URL url(std::string_view pathAndQuery) const;
    const std::filesystem::path& folder() const { return _folder.path(); }
    void changeSettings(const std::function<void(net::Settings&)>& change);

    // Installs handlers that record into the outcome (they stay valid as long as the
    // outcome does) and starts the request.
    static void start(net::HTTPRequest& request, Outcome& outcome);
    // Starts the request and runs the main loop until it has reported.
    Outcome run(net::HTTPRequest& request);
    // Runs the main loop until the predicate holds; false after a generous real-time limit.
    static bool waitFor(const std::function<bool()>& predicate);

    static constexpr double shortTimeOut = 0.25;

private:
    testing_support::TemporaryFolder _folder;
    testing_support::TestServer _server;
    net::Settings _savedSettings;
};

} // namespace net_testing
