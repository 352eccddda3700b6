/*
 * Exercises the reachability monitor against a loopback server, which the tests stop to make the
 * host unreachable. The monitor calls its blocks off the main thread, so what they record is
 * guarded by a mutex or atomic, while the test runs the main loop until enough has arrived. Tests
 * that only compare reports go through watch(); those about a block that stops the monitor or
 * throws install their own.
 */
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"
#include "tests/platform/net/NetworkTestFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <vector>

using net::Reachability;
using net_testing::NetworkTest;

namespace {

// What the blocks reported, from the probe thread.
struct Reports {
    std::mutex mutex;
    std::vector<bool> states;
    bool onMainThread = false;

    void add(bool reachable)
    {
        std::lock_guard lock(mutex);
        states.push_back(reachable);
        // Once true it stays true, so one call on the main thread is enough to show.
        onMainThread = onMainThread || foundation::isMainThread();
    }
    // Returns a copy, so the caller can compare it without the lock while the probe thread may
    // still be adding.
    std::vector<bool> snapshot()
    {
        std::lock_guard lock(mutex);
        return states;
    }
};

class ReachabilityTest : public NetworkTest {
protected:
    ReachabilityTest()
    {
        // Points the monitor at this test's own server, and keeps the interval at 0.05 so that a
        // stopped server is noticed soon.
        changeSettings([&](net::Settings& settings) {
            settings.reachabilityHost = "127.0.0.1";
            settings.reachabilityPort = server().port();
            settings.reachabilityInterval = 0.05;
        });
    }

    std::shared_ptr<Reachability> watch(std::shared_ptr<Reachability> reachability)
    {
        // The blocks hold their own shared_ptr to the Reports and not this, so the record lives as
        // long as any block that writes to it.
        reachability->setReachableBlock([reports = _reports](Reachability&) { reports->add(true); });
        reachability->setUnreachableBlock([reports = _reports](Reachability&) { reports->add(false); });
        EXPECT_TRUE(reachability->startNotifier());
        return reachability;
    }

    bool waitForReports(size_t count)
    {
        return waitFor([&] { return _reports->snapshot().size() >= count; });
    }

    std::shared_ptr<Reports> _reports = std::make_shared<Reports>();
};

TEST_F(ReachabilityTest, ReportsRightAfterStartThenEveryChangeOffTheMainThread)
{
    auto reachability = watch(Reachability::reachabilityForInternetConnection());
    ASSERT_TRUE(waitForReports(1));
    EXPECT_TRUE(reachability->isReachable());

    server().stop();
    ASSERT_TRUE(waitForReports(2));
    EXPECT_FALSE(reachability->isReachable());
    reachability->stopNotifier();

    // Exact equality also shows that a probe finding the same state adds nothing: with an interval
    // of 0.05, several may run before the server stops.
    EXPECT_EQ(_reports->snapshot(), (std::vector<bool> {true, false}));
    EXPECT_FALSE(_reports->onMainThread);
}

TEST_F(ReachabilityTest, UnreachableHostIsReportedFirstThing)
{
    testing_support::TestServer gone;
    // The port has to be read while the server is up; once it has stopped, the monitor is given a
    // port that was listening a moment ago and no longer is.
    const int port = gone.port();
    gone.stop();

    auto reachability = watch(Reachability::reachabilityWithHostname("127.0.0.1", port));
    ASSERT_TRUE(waitForReports(1));
    reachability->stopNotifier();

    EXPECT_EQ(_reports->snapshot(), std::vector<bool> {false});
}

// A monitor that stops itself from its own block, or whose owner lets go of it there,
// ends cleanly.
TEST_F(ReachabilityTest, StopsFromItsOwnBlock)
{
    auto reachability = Reachability::reachabilityForInternetConnection();
    std::atomic<int> calls = 0;
    reachability->setReachableBlock([&calls](Reachability& self) {
        ++calls;
        self.stopNotifier();
    });
    ASSERT_TRUE(reachability->startNotifier());
    ASSERT_TRUE(waitFor([&] { return calls > 0; }));
    server().stop();
    // The block has already stopped the monitor, so this second stop checks that repeating it does
    // no harm.
    reachability->stopNotifier();
    EXPECT_EQ(calls, 1);
    // Having been stopped from its own block must not prevent a new start. The server is down by
    // now, so the reachable block has nothing to report.
    EXPECT_TRUE(reachability->startNotifier());
    reachability->stopNotifier();
}

// A block that throws is logged; the monitor goes on and reports the next change.
TEST_F(ReachabilityTest, OutlivesABlockThatThrows)
{
    foundation::LogCapture capture;
    auto reachability = Reachability::reachabilityForInternetConnection();
    std::atomic<bool> unreachable = false;
    reachability->setReachableBlock([](Reachability&) { throw std::runtime_error("bar not ready"); });
    reachability->setUnreachableBlock([&unreachable](Reachability&) { unreachable = true; });
    ASSERT_TRUE(reachability->startNotifier());
    // Finding the exception's own text in the log shows that it was caught there; the unreachable
    // report below then shows that probing went on.
    ASSERT_TRUE(waitFor([&] { return capture.contains("bar not ready"); }));

    server().stop();
    EXPECT_TRUE(waitFor([&] { return unreachable.load(); }));
    reachability->stopNotifier();
}

} // namespace
