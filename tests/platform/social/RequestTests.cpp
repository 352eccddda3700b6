/*
 * Sends social requests and synchronous fetches to a local test server, then checks both what the
 * server received and what the caller got back. perform() turns the asynchronous handler into
 * straight-line code: it starts the request, runs the main loop until the handler has fired on its
 * own thread, and returns a copied Answer. Synchronous fetches that should succeed or time out go
 * through std::async, because fetch refuses the main thread on which the test bodies run. A test
 * that expects a reply registers it on the server before sending.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/net/ErrorCode.h"
#include "platform/net/SynchronousRequest.h"
#include "platform/social/Request.h"
#include "tests/platform/social/SocialFixture.h"
#include "tests/support/NetworkTimeOut.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <string>

namespace {

using testing_support::Reply;

// Holds characters with a meaning of their own in a query or form body (+ / = & #), so a missing
// escape would change what the server receives. The word "secret" in it is what the log check
// searches for.
constexpr const char* kToken = "EAAB+secret/token=&#x";

class SocialRequestTest : public social_testing::SocialFixture {
protected:
    // The defaults describe a handler that never ran: no status, no error, and onMainThread true,
    // so that a check for an answer off the main thread cannot pass by default.
    struct Answer {
        bool answered = false;
        std::optional<int> status;
        std::string body;
        std::optional<foundation::Error> error;
        bool onMainThread = true;
    };

    // Blocks the calling test while the main loop runs, so tests can send one request after
    // another and compare plain values.
    Answer perform(social::Request& request)
    {
        Answer answer;
        // Written on the answering thread, read here: the flag publishes the answer.
        std::atomic<bool> answered = false;
        request.performRequestWithHandler([&](const net::Response* response, const foundation::Error* error) {
            // Asked inside the handler, because after the wait it would describe the test's own
            // thread.
            answer.onMainThread = foundation::isMainThread();
            if (response) {
                // Either pointer may be null, so each is tested, and what the test needs is copied
                // out by value.
                answer.status = response->statusCode();
                answer.body = response->body();
            }
            if (error)
                answer.error = *error;
            // Must stay the last write: the waiting thread may read the answer as soon as it sees
            // true.
            answered = true;
        });
        // EXPECT rather than ASSERT, since gtest's fatal assertions can only be used in functions
        // that return void.
        EXPECT_TRUE(waitFor([&] { return answered.load(); }));
        answer.answered = answered;
        return answer;
    }

    // Only the type varies between tests; it decides whether a Facebook request accepts the
    // account.
    static std::shared_ptr<const social::Account> account(const std::string& type)
    {
        return std::make_shared<const social::Account>(std::make_shared<const social::AccountType>(type), "f1", "ada",
            std::make_shared<const social::AccountCredential>(kToken));
    }

    // The service is always Facebook, so a test gets a mismatch by attaching an account of another
    // type. The path may already carry a query, which is kept apart from the parameters.
    std::shared_ptr<social::Request> request(social::RequestMethod method, const std::string& pathAndQuery,
        foundation::Dictionary parameters = {})
    {
        return social::Request::requestForServiceType(
            social::ServiceTypeFacebook, method, *foundation::URL::URLWithString(server.url(pathAndQuery)), std::move(parameters));
    }

    // A member of the derived class, so it is destroyed before the base destructor shuts the
    // shared network session down.
    testing_support::TestServer server;
};

TEST_F(SocialRequestTest, FacebookRequestCarriesTheAccountsTokenAndAnswersOffTheMainThread)
{
    server.reply("/graph/me", Reply::text(R"({"id":"42"})", 200));
    auto me = request(social::RequestMethod::GET, "/graph/me", { { "fields", "id,name" } });
    me->setAccount(account("facebook"));
    auto answer = perform(*me);
    EXPECT_FALSE(answer.onMainThread);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, R"({"id":"42"})");
    auto received = server.requestsFor("/graph/me");
    ASSERT_EQ(received.size(), 1u);
    // The caller's parameter comes first and the token last. Escaping turns the comma into %2C and
    // the token's + / = & # into %2B %2F %3D %26 %23.
    EXPECT_EQ(received[0].target, "/graph/me?fields=id%2Cname&access_token=EAAB%2Bsecret%2Ftoken%3D%26%23x");
}

TEST_F(SocialRequestTest, PostParametersGoInTheBodyAndAnyStatusIsAnAnswer)
{
    server.reply("/graph/feed", Reply::text(R"({"error":{"code":190}})", 400));
    auto feed = request(social::RequestMethod::POST, "/graph/feed?x=1", { { "message", "hi there" } });
    feed->setAccount(account("facebook"));
    auto answer = perform(*feed);
    EXPECT_EQ(answer.status, 400);
    // Status 400 still arrives as a response with its body; the error is left empty.
    EXPECT_FALSE(answer.error);
    auto received = server.requestsFor("/graph/feed");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    // The URL's own query stays in the target, while the parameters and the token move to the
    // body, where a space is written %20 and not +.
    EXPECT_EQ(received[0].target, "/graph/feed?x=1");
    EXPECT_EQ(received[0].body, "message=hi%20there&access_token=EAAB%2Bsecret%2Ftoken%3D%26%23x");
}

// The token never leaves over plain http to another machine, nor with a request of
// another service; neither is even attempted.
TEST_F(SocialRequestTest, SignedRequestRefusesPlainHttpAndAForeignAccount)
{
    auto remote = social::Request::requestForServiceType(social::ServiceTypeFacebook, social::RequestMethod::GET,
        *foundation::URL::URLWithString("http://graph.example.com/me"), {});
    remote->setAccount(account("facebook"));
    auto answer = perform(*remote);
    // Fatal, because the following lines dereference the optional.
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->domain(), social::SocialErrorDomain);
    EXPECT_EQ(answer.error->code(), int(social::SocialErrorCode::InsecureURL));

    auto foreign = request(social::RequestMethod::GET, "/graph/me");
    // The URL is one that the other tests use successfully, so the account's type is the only
    // ground for refusal.
    foreign->setAccount(account("twitter"));
    answer = perform(*foreign);
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->code(), int(social::SocialErrorCode::AccountMismatch));
    EXPECT_TRUE(server.requests().empty());
    for (const auto& line : logs().lines())
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST_F(SocialRequestTest, SynchronousRequestRefusesTheMainThreadAndWaitsElsewhere)
{
    server.reply("/picture", Reply::text("picture bytes"));
    auto url = *foundation::URL::URLWithString(server.url("/picture"));
    // Called directly from the test body, which runs on the main thread: this is the refused case.
    auto onMain = net::SynchronousRequest::fetch(url);
    EXPECT_FALSE(onMain.response);
    ASSERT_TRUE(onMain.error);
    EXPECT_TRUE(net::hasCode(*onMain.error, net::ErrorCode::OnMainThread));
    EXPECT_TRUE(server.requests().empty()) << "nothing is sent from the main thread";

    // The answer does not wait for the main run loop, which nobody runs here.
    auto elsewhere = std::async(std::launch::async, [&] { return net::SynchronousRequest::fetch(url); }).get();
    ASSERT_TRUE(elsewhere.response);
    EXPECT_EQ(elsewhere.response->statusCode(), 200);
    EXPECT_EQ(elsewhere.response->body(), "picture bytes");
}

TEST_F(SocialRequestTest, SynchronousRequestTimesOutLikeEveryRequest)
{
    // Lives to the end of the test, so the short limit covers the fetch below.
    testing_support::NetworkTimeOut quick(0.25);
    Reply stall;
    // The server holds the answer back, which leaves the time-out as the way for the fetch to end.
    stall.stall = true;
    server.reply("/slow", stall);
    auto url = *foundation::URL::URLWithString(server.url("/slow"));
    // get() blocks the main thread until the fetch is over, so the time-out too has to arrive
    // without the main loop.
    auto result = std::async(std::launch::async, [&] { return net::SynchronousRequest::fetch(url); }).get();
    EXPECT_FALSE(result.response);
    ASSERT_TRUE(result.error);
    EXPECT_TRUE(net::hasCode(*result.error, net::ErrorCode::TimedOut)) << result.error->description();
}

} // namespace
