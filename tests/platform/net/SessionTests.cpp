#include "platform/net/Session.h"
#include "tests/platform/net/NetworkTestFixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using net_testing::Outcome;
using testing_support::Reply;

class SessionShutdown : public net_testing::NetworkTest {
protected:
    SessionShutdown()
    {
        changeSettings([](net::Settings& settings) { settings.timeOutSeconds = 5; });
    }
};

// What the application sends as it ends (its "app_close" event) is started just before the
// process exits; the grace lets it go out and be answered.
TEST_F(SessionShutdown, LetsTheTransfersAlreadyStartedFinishWithinTheGrace)
{
    Reply slow = Reply::text("recorded");
    slow.chunkSize = 3;
    slow.chunkDelay = 0.05;
    server().reply("/event", slow);
    auto request = net::HTTPRequest::requestWithURL(url("/event"));
    Outcome outcome;
    start(*request, outcome);

    net::Session::shared().shutdown(net::Session::graceAtExit);
    EXPECT_EQ(server().requestCount("/event"), 1u);
    ASSERT_TRUE(waitFor([&] { return outcome.reports > 0; }));
    ASSERT_TRUE(outcome.response) << (outcome.error ? outcome.error->localizedDescription() : "");
    EXPECT_EQ(outcome.response->statusCode(), 200);
}

TEST_F(SessionShutdown, EndsWhatStillRunsWhenTheGraceIsOverAndAtOnceWithoutOne)
{
    Reply stall;
    stall.stall = true;
    server().reply("/stall", stall);
    for (auto grace : {std::chrono::milliseconds(50), std::chrono::milliseconds(0)}) {
        auto request = net::HTTPRequest::requestWithURL(url("/stall"));
        Outcome outcome;
        start(*request, outcome);
        net::Session::shared().shutdown(grace);
        ASSERT_TRUE(waitFor([&] { return outcome.reports > 0; })) << grace.count();
        EXPECT_TRUE(outcome.hasCode(net::ErrorCode::Cancelled)) << grace.count();
    }
}

} // namespace
