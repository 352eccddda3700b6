#include "platform/foundation/RunLoop.h"
#include "platform/net/Session.h"
#include "tests/platform/net/NetworkTestFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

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

// Replies the network thread has handed over may never run: a test discards the main
// loop's pending work. The request and what its handlers hold still go.
TEST_F(SessionShutdown, AReplyDroppedBeforeItRanLetsGoOfItsRequest)
{
    server().reply("/page", Reply::text("page"));
    std::weak_ptr<net::HTTPRequest> request;
    std::weak_ptr<int> heldByHandler;
    {
        auto started = net::HTTPRequest::requestWithURL(url("/page"));
        auto held = std::make_shared<int>(0);
        started->setCompletionHandler([held](const net::Response&) {});
        started->startAsynchronous();
        request = started;
        heldByHandler = held;
    }
    net::Session::shared().shutdown(net::Session::graceAtExit);
    ASSERT_EQ(server().requestCount("/page"), 1u);

    foundation::RunLoop::main().discardPendingWork();
    EXPECT_TRUE(request.expired());
    EXPECT_TRUE(heldByHandler.expired());
}

} // namespace
