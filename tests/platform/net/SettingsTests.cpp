#include "platform/net/Settings.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Settings come from a hand-written file: a time or port that makes no sense must not
// reach the network thread, where it would time out every request or never any.
TEST(NetSettings, TimesAndPortsThatMakeNoSenseFallBackToTheDefaults)
{
    const net::Settings saved = net::Settings::current();
    struct Case { double seconds; int port; double expectedTimeOut; double expectedInterval; int expectedPort; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {0.25, 8080, 0.25, 0.25, 8080},
        {nan, 0, 10, 5, 80},
        {-1, -5, 10, 5, 80},
        {0, 70000, 10, 5, 80},
        {infinity, 443, 10, 5, 443},
        {1e12, 1, 24 * 3600, 24 * 3600, 1},
    };
    for (const auto& c : cases) {
        net::Settings settings;
        settings.timeOutSeconds = c.seconds;
        settings.reachabilityInterval = c.seconds;
        settings.reachabilityPort = c.port;
        net::Settings::setCurrent(settings);

        const net::Settings current = net::Settings::current();
        EXPECT_EQ(current.timeOutSeconds, c.expectedTimeOut) << c.seconds;
        EXPECT_EQ(current.reachabilityInterval, c.expectedInterval) << c.seconds;
        EXPECT_EQ(current.reachabilityPort, c.expectedPort) << c.port;
    }
    net::Settings::setCurrent(saved);
}

} // namespace
