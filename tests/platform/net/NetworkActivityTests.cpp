/*
 * Checks when the shared network activity indicator switches on and off as requests run. The
 * fixture's listener appends each switch to _changes, so a test can look both at the present state
 * and at how many changes there were. Requests finish while the main loop runs, whereas the half
 * second before switching off is stepped through with advance() on the manual clock.
 */
#include "platform/net/HTTPRequest.h"
#include "platform/net/NetworkActivity.h"
#include "tests/platform/net/NetworkTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

using net::HTTPRequest;
using net::NetworkActivity;
using net_testing::NetworkTest;
using net_testing::Outcome;
using testing_support::Reply;

namespace {

class NetworkActivityTest : public NetworkTest {
protected:
    NetworkActivityTest()
    {
        server().reply("/page", Reply::text("page"));
        NetworkActivity::shared().setListener([this](bool active) { _changes.push_back(active); });
    }
    // The shared object outlives each test and the listener captures this, so it has to be taken
    // off before the fixture goes.
    ~NetworkActivityTest() override { NetworkActivity::shared().setListener(nullptr); }

    void runRequests(int count)
    {
        std::vector<std::shared_ptr<HTTPRequest>> requests;
        // Sized up front: the handlers keep references to the elements, and growing the vector
        // would leave them dangling. The requests vector likewise holds every request until all
        // have reported.
        std::vector<Outcome> outcomes(count);
        for (int i = 0; i < count; ++i) {
            requests.push_back(HTTPRequest::requestWithURL(url("/page")));
            start(*requests.back(), outcomes[i]);
        }
        EXPECT_TRUE(NetworkActivity::shared().isActive());
        ASSERT_TRUE(waitFor([&] {
            for (const auto& outcome : outcomes) {
                if (outcome.reports == 0)
                    return false;
            }
            return true;
        }));
    }

    std::vector<bool> _changes;
};

TEST_F(NetworkActivityTest, GoesOffHalfASecondAfterTheLastRequestEnds)
{
    runRequests(3);
    EXPECT_TRUE(NetworkActivity::shared().isActive());

    advance(0.49);
    EXPECT_TRUE(NetworkActivity::shared().isActive());
    advance(0.01);
    EXPECT_FALSE(NetworkActivity::shared().isActive());
    ASSERT_FALSE(_changes.empty());
    EXPECT_FALSE(_changes.back());
}

TEST_F(NetworkActivityTest, RequestWithinTheHalfSecondKeepsItOnWithoutFlicker)
{
    runRequests(1);
    advance(0.3);
    const size_t changesBefore = _changes.size();
    runRequests(1);
    // The second request restarts the wait: this moment is 0.6 after the first one ended but only
    // 0.3 after the second, so the indicator is still on. The 0.2 below completes the half second.
    advance(0.3);
    EXPECT_TRUE(NetworkActivity::shared().isActive());
    EXPECT_EQ(_changes.size(), changesBefore);

    advance(0.2);
    EXPECT_FALSE(NetworkActivity::shared().isActive());
    EXPECT_EQ(_changes.size(), changesBefore + 1);
}

TEST_F(NetworkActivityTest, CancelledRequestAlsoEndsTheActivity)
{
    Reply stall;
    stall.stall = true;
    server().reply("/stalled", stall);
    auto request = HTTPRequest::requestWithURL(url("/stalled"));
    Outcome outcome;
    start(*request, outcome);
    request->cancel();
    ASSERT_TRUE(waitFor([&] { return outcome.reports > 0; }));

    advance(0.5);
    EXPECT_FALSE(NetworkActivity::shared().isActive());
}

// The listener hears of the first request while that request starts, and may look at it.
TEST_F(NetworkActivityTest, ListenerMayAskTheStartingRequestAboutItself)
{
    auto request = HTTPRequest::requestWithURL(url("/page"));
    bool executingWhenSwitchedOn = false;
    NetworkActivity::shared().setListener([&](bool active) {
        if (active)
            executingWhenSwitchedOn = request->isExecuting();
    });
    Outcome outcome;
    start(*request, outcome);
    // Checked before waitFor runs the main loop, so the listener must already have been called
    // inside start().
    EXPECT_TRUE(executingWhenSwitchedOn);
    ASSERT_TRUE(waitFor([&] { return outcome.reports > 0; }));
}

} // namespace
