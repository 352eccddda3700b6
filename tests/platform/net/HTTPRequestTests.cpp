/*
 * Exercises a request's whole life against a local test server: what is sent, how redirects,
 * time-outs and size caps end it, and how cancelling works. Tests start a request through the
 * fixture, which records the result in an Outcome with a response or an error and the number of
 * reports. That count matters as much as the content, since a request has to report once, or not
 * at all after its handlers are cleared. The later tests cover the queue that limits transfers to
 * one server. Where a test cancels or queues, it first waits until the server has seen the earlier
 * requests, so the order is certain.
 */
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/ErrorCode.h"
#include "platform/net/FormDataRequest.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/Session.h"
#include "tests/platform/net/NetworkTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using net::ErrorCode;
using net::HTTPRequest;
using net_testing::NetworkTest;
using net_testing::Outcome;
using testing_support::Reply;

namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class HTTPRequestTest : public NetworkTest {};

// Error pages are answers too: the owner reads the status and the body.
TEST_F(HTTPRequestTest, CompletesForEveryStatusWithStatusHeadersAndBody)
{
    const int statuses[] = {200, 204, 404, 500};
    for (int status : statuses) {
        const std::string path = "/status/" + std::to_string(status);
        // A 204 reply may not have a body, so that case is served an empty one.
        Reply reply = Reply::text(status == 204 ? "" : "answer " + std::to_string(status), status);
        reply.headers.emplace_back("X-Answer", "yes");
        server().reply(path, reply);

        auto request = HTTPRequest::requestWithURL(url(path));
        const Outcome outcome = run(*request);

        ASSERT_TRUE(outcome.response) << status;
        EXPECT_EQ(outcome.response->statusCode(), status);
        EXPECT_EQ(outcome.response->body(), reply.body);
        // Sent as "X-Answer" and looked up in lower case: header names match regardless of case.
        EXPECT_EQ(outcome.response->headers().value("x-answer"), "yes");
        // The request itself keeps the status too, for owners that hold on to it and not to the
        // response.
        EXPECT_EQ(request->responseStatusCode(), status);
        EXPECT_TRUE(request->isFinished());
    }
}

TEST_F(HTTPRequestTest, SendsTheMethodAndBodyItWasGiven)
{
    struct Case { const char* method; const char* body; const char* sentMethod; bool hasLength; };
    // A GET that has a body goes out as a POST. A POST with an empty body still declares its
    // length, while DELETE and HEAD without a body declare none.
    const Case cases[] = {
        {"GET", "", "GET", false},
        {"GET", "a=1", "POST", true},
        {"POST", "", "POST", true},
        {"PUT", "new text", "PUT", true},
        {"DELETE", "", "DELETE", false},
        {"HEAD", "", "HEAD", false},
    };
    server().reply("/resource", Reply::text("resource"));
    for (const auto& c : cases) {
        auto request = HTTPRequest::requestWithURL(url("/resource"));
        request->setRequestMethod(c.method);
        request->setPostBody(c.body);
        ASSERT_TRUE(run(*request).response) << c.method;

        const auto received = server().requestsFor("/resource").back();
        EXPECT_EQ(received.method, c.sentMethod) << c.method;
        EXPECT_EQ(received.body, c.body) << c.method;
        EXPECT_EQ(received.hasHeader("Content-Length"), c.hasLength) << c.method;
        // An Expect header would have the client wait for an interim answer before it sends the
        // body.
        EXPECT_FALSE(received.hasHeader("Expect")) << c.method;
    }
}

// A method or header text from outside cannot smuggle in header lines of its own.
TEST_F(HTTPRequestTest, RefusesAMalformedMethodAndKeepsHeaderValuesOnOneLine)
{
    auto bad = HTTPRequest::requestWithURL(url("/resource"));
    bad->setRequestMethod("GET / HTTP/1.1\r\nX-Injected: 1\r\n");
    const Outcome refused = run(*bad);
    // A method with spaces and line breaks is no HTTP token, so the request fails instead of being
    // sent in some corrected form.
    EXPECT_TRUE(refused.hasCode(ErrorCode::Other));

    server().reply("/resource", Reply::text("resource"));
    auto request = HTTPRequest::requestWithURL(url("/resource"));
    request->addRequestHeader("X-Search", "news\r\nX-Injected: 1");
    ASSERT_TRUE(run(*request).response);
    const auto received = server().requestsFor("/resource");
    // Only the second request was recorded for this path; the refused one did not reach the
    // server.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_FALSE(received[0].hasHeader("X-Injected"));
    // The carriage return and the line feed each turn into a space, hence the two spaces. The text
    // stays in the value but can no longer begin a header line.
    EXPECT_EQ(received[0].header("X-Search"), "news  X-Injected: 1");
}

TEST_F(HTTPRequestTest, AnnouncesGzipAndInflatesTheReply)
{
    // 2015 characters that are mostly one letter, so the compressed form is sure to be much
    // shorter.
    const std::string text = std::string(2000, 'a') + "end of the page";
    Reply reply = Reply::text(text);
    // A type that does not suggest text: inflating must depend on the content encoding alone.
    reply.contentType = "application/octet-stream";
    reply.gzip = true;
    server().reply("/compressed", reply);

    const Outcome outcome = run(*HTTPRequest::requestWithURL(url("/compressed")));

    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->contentEncoding(), "gzip");
    // The length is that of the compressed bytes as announced by the server, while the body is
    // already inflated. Code that compares the two has to allow for this.
    EXPECT_LT(outcome.response->contentLength().value_or(0), text.size());
    EXPECT_EQ(outcome.response->body(), text);
    EXPECT_EQ(server().requestsFor("/compressed").at(0).header("Accept-Encoding"), "gzip");
}

TEST_F(HTTPRequestTest, FollowsFiveRedirects)
{
    // The chain runs from /five/1 to /five/5, and the last of these points to the landing page:
    // five redirects, the most that are followed.
    server().redirectChain("/five", 5, "/landing");
    server().reply("/landing", Reply::text("arrived"));

    const Outcome outcome = run(*HTTPRequest::requestWithURL(url("/five/1")));

    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->body(), "arrived");
    // The response names the address that finally answered, not the one first asked for.
    EXPECT_EQ(outcome.response->url().path(), "/landing");
}

TEST_F(HTTPRequestTest, FailsOnTheSixthRedirectWithTheLibraryText)
{
    server().redirectChain("/six", 6, "/landing");
    server().reply("/landing", Reply::text("arrived"));

    const Outcome outcome = run(*HTTPRequest::requestWithURL(url("/six/1")));

    ASSERT_TRUE(outcome.hasCode(ErrorCode::TooManyRedirects));
    EXPECT_EQ(outcome.error->localizedDescription(), "The request failed because it redirected too many times");
    // The fifth redirect leads to /six/6, which is still asked for. Its answer is the sixth
    // redirect, and that one is not followed, so the landing page sees no request.
    EXPECT_EQ(server().requestCount("/six/6"), 1u);
    EXPECT_EQ(server().requestCount("/landing"), 0u);
}

// The web view decides on every hop itself: unfollowed, a redirect completes with its own
// status and "Location", and the target is never asked for.
TEST_F(HTTPRequestTest, RedirectsCanBeLeftUnfollowed)
{
    server().redirectChain("/hop", 2, "/landing");
    server().reply("/landing", Reply::text("arrived"));

    auto request = HTTPRequest::requestWithURL(url("/hop/1"));
    // The first hop then counts as the final answer: status 302, with the target left in its
    // header for the caller.
    request->setShouldFollowRedirects(false);
    const Outcome outcome = run(*request);

    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->statusCode(), 302);
    EXPECT_EQ(outcome.response->headers().value("Location").value_or(""), "/hop/2");
    EXPECT_EQ(server().requestCount("/hop/2"), 0u);
}

// A form answered with 301, 302 or 303 lands with a GET, as in browsers; 307 keeps the
// method and the body, as it must.
TEST_F(HTTPRequestTest, PostRedirectedBy301To303ContinuesAsGet)
{
    struct Case { int status; const char* method; bool bodyAgain; };
    // The last field says whether the body is sent again. It goes with the method: a request
    // turned into a GET must drop the form, and a repeated POST must carry it.
    const Case cases[] = {{301, "GET", false}, {302, "GET", false}, {303, "GET", false}, {307, "POST", true}};
    for (const auto& c : cases) {
        const std::string landing = "/landing/" + std::to_string(c.status);
        server().reply("/moved/" + std::to_string(c.status), Reply::redirect(landing, c.status));
        server().reply(landing, Reply::text("landed"));

        auto request = net::FormDataRequest::requestWithURL(url("/moved/" + std::to_string(c.status)));
        request->setPostValue("comment", "hello");
        const Outcome outcome = run(*request);

        ASSERT_TRUE(outcome.response) << c.status;
        const auto landed = server().requestsFor(landing);
        // Landing exactly once also rules out that the form was sent first as a POST and then
        // again as a GET.
        ASSERT_EQ(landed.size(), 1u) << c.status;
        EXPECT_EQ(landed[0].method, c.method) << c.status;
        EXPECT_EQ(landed[0].body, c.bodyAgain ? "comment=hello" : "") << c.status;
    }
}

TEST_F(HTTPRequestTest, StalledReplyTimesOutAfterTheAskedRetries)
{
    Reply stall;
    stall.stall = true;
    server().reply("/stalled", stall);

    auto request = HTTPRequest::requestWithURL(url("/stalled"));
    // Retries come on top of the first attempt: 1 + 3 = 4 requests at the server. The owner hears
    // only of the last failure, in a single report.
    request->setNumberOfTimesToRetryOnTimeout(3);
    const Outcome outcome = run(*request);

    ASSERT_TRUE(outcome.hasCode(ErrorCode::TimedOut));
    EXPECT_EQ(outcome.reports, 1);
    EXPECT_EQ(server().requestCount("/stalled"), 4u);
}

// The time-out counts silence, not the length of the transfer.
TEST_F(HTTPRequestTest, SlowButSteadyReplyDoesNotTimeOut)
{
    Reply slow = Reply::text(std::string(8, 'x'));
    slow.chunkSize = 1;
    // Eight pieces of one byte, a quarter of the time-out apart, take nearly twice the time-out in
    // all, while no single pause comes near it. A limit on the total time would fail here.
    slow.chunkDelay = shortTimeOut / 4;
    server().reply("/slow", slow);

    const Outcome outcome = run(*HTTPRequest::requestWithURL(url("/slow")));

    // The error is present only when there is no response, so the message has to check before
    // reading it.
    ASSERT_TRUE(outcome.response) << (outcome.error ? outcome.error->description() : "");
    EXPECT_EQ(outcome.response->body(), "xxxxxxxx");
}

TEST_F(HTTPRequestTest, NoPersistentConnectionMeansAFreshConnectionClosedAfterTheReply)
{
    struct Case { const char* path; bool persistent; };
    for (const auto& c : {Case {"/kept", true}, Case {"/closed", false}}) {
        server().reply(c.path, Reply::text("page"));
        // Two rounds, because reuse shows only on the second request.
        for (int round = 0; round < 2; ++round) {
            auto request = HTTPRequest::requestWithURL(url(c.path));
            request->setShouldAttemptPersistentConnection(c.persistent);
            ASSERT_TRUE(run(*request).response);
        }
        const auto requests = server().requestsFor(c.path);
        ASSERT_EQ(requests.size(), 2u);
        // The client's port identifies the connection: the same port twice means it was reused, a
        // different one means it was opened anew.
        EXPECT_EQ(requests[0].remotePort == requests[1].remotePort, c.persistent) << c.path;
        // Without persistence the request also tells the server to close, so neither side keeps
        // the connection open.
        EXPECT_EQ(requests[1].header("Connection") == "close", !c.persistent) << c.path;
    }
}

TEST_F(HTTPRequestTest, ReplyOverTheMemoryCapFailsCleanly)
{
    changeSettings([](net::Settings& settings) { settings.maxReplyBytesInMemory = 1000; });
    struct Case { const char* path; size_t size; bool chunked; bool fits; };
    // The first reply announces its 5000 bytes and can be refused by its length. The second is
    // chunked, so its size is known only by counting what arrives. The third is exactly 1000 bytes
    // and passes: the cap itself is still allowed.
    const Case cases[] = {
        {"/announced", 5000, false, false},
        {"/unannounced", 5000, true, false},
        {"/exact", 1000, false, true},
    };
    for (const auto& c : cases) {
        Reply reply = Reply::text(std::string(c.size, 'z'));
        reply.chunked = c.chunked;
        reply.chunkSize = 100;
        server().reply(c.path, reply);

        const Outcome outcome = run(*HTTPRequest::requestWithURL(url(c.path)));

        EXPECT_EQ(outcome.reports, 1) << c.path;
        if (c.fits) {
            ASSERT_TRUE(outcome.response) << c.path;
            EXPECT_EQ(outcome.response->body().size(), c.size);
        } else {
            ASSERT_TRUE(outcome.hasCode(ErrorCode::TooLarge)) << c.path;
            // The text names the cap that was in force, not the size of the reply.
            EXPECT_NE(outcome.error->localizedDescription().find("1000 bytes"), std::string::npos);
        }
    }
}

TEST_F(HTTPRequestTest, ClosedPortFailsAsConnectionFailure)
{
    // Starting a server and stopping it again yields an address with a real port on which nothing
    // listens any more.
    testing_support::TestServer gone;
    const std::string address = gone.url("/nothing");
    gone.stop();

    const Outcome outcome = run(*HTTPRequest::requestWithURL(*foundation::URL::URLWithString(address)));

    EXPECT_TRUE(outcome.hasCode(ErrorCode::ConnectionFailure)) << outcome.error->description();
}

TEST_F(HTTPRequestTest, HandlersRunOnTheMainThreadForRequestsStartedElsewhere)
{
    server().reply("/page", Reply::text("page"));
    auto request = HTTPRequest::requestWithURL(url("/page"));
    bool headersOnMain = false;
    request->setResponseHeadersHandler([&](const net::Response&) { headersOnMain = foundation::isMainThread(); });
    Outcome outcome;
    // Only the start happens on the other thread. It is joined before the wait, so the references
    // it captured are no longer in use there when the outcome is read here.
    std::thread starter([&] { start(*request, outcome); });
    starter.join();

    ASSERT_TRUE(waitFor([&] { return outcome.reports > 0; }));
    EXPECT_TRUE(outcome.response);
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_TRUE(headersOnMain);
}

TEST_F(HTTPRequestTest, CancelReportsTheCancellationOnALaterTurn)
{
    Reply stall;
    stall.stall = true;
    server().reply("/stalled", stall);
    auto request = HTTPRequest::requestWithURL(url("/stalled"));
    Outcome outcome;
    start(*request, outcome);
    // Cancels only once the server has the request, so this covers a running transfer and not one
    // still waiting to start.
    ASSERT_TRUE(waitFor([&] { return server().requestCount("/stalled") == 1; }));

    request->cancel();
    // cancel() does not call the handlers from within itself. The flag changes at once and the
    // report follows on a later turn of the run loop, so a caller is not re-entered in the middle
    // of its own code.
    EXPECT_EQ(outcome.reports, 0);
    EXPECT_TRUE(request->isCancelled());

    ASSERT_TRUE(waitFor([&] { return outcome.reports > 0; }));
    ASSERT_TRUE(outcome.hasCode(ErrorCode::Cancelled));
    EXPECT_EQ(outcome.error->localizedDescription(), "The request was cancelled");
    EXPECT_TRUE(net::hasCode(*request->error(), ErrorCode::Cancelled));
    // Cancelling a request that has already reported must do nothing more; running the loop gives
    // a second report the chance to show up.
    request->cancel();
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(outcome.reports, 1);
}

// The reply may already be on its way to the main thread; the owner still hears only of
// the cancellation it asked for.
TEST_F(HTTPRequestTest, CancelAfterTheReplyArrivedReportsOnlyTheCancellation)
{
    server().reply("/page", Reply::text("page"));
    auto request = HTTPRequest::requestWithURL(url("/page"));
    // Cancels from within the header handler, when the reply has demonstrably arrived. The handler
    // holds a shared pointer to the request that holds the handler, a cycle that the last line of
    // the test breaks.
    request->setResponseHeadersHandler([request](const net::Response&) { request->cancel(); });
    Outcome outcome;
    start(*request, outcome);

    ASSERT_TRUE(waitFor([&] { return outcome.reports > 0; }));
    // A report of the reply could still be queued behind the cancellation; several turns bring it
    // out if it is there.
    for (int turn = 0; turn < 5; ++turn)
        foundation::RunLoop::main().runPending();
    EXPECT_EQ(outcome.reports, 1);
    EXPECT_TRUE(outcome.hasCode(ErrorCode::Cancelled));
    EXPECT_FALSE(outcome.response);
    // Drops the handler and with it the captured pointer; otherwise the request would keep itself
    // alive.
    request->setResponseHeadersHandler(nullptr);
}

TEST_F(HTTPRequestTest, ClearHandlersAndCancelReportsNothing)
{
    Reply stall;
    stall.stall = true;
    server().reply("/stalled", stall);
    auto request = HTTPRequest::requestWithURL(url("/stalled"));
    Outcome outcome;
    start(*request, outcome);
    ASSERT_TRUE(waitFor([&] { return server().requestCount("/stalled") == 1; }));

    // Unlike cancel(), this leaves the owner with no report at all, which suits an owner about to
    // go away. The request still counts as cancelled.
    request->clearHandlersAndCancel();
    for (int turn = 0; turn < 5; ++turn)
        foundation::RunLoop::main().runPending();

    EXPECT_EQ(outcome.reports, 0);
    EXPECT_TRUE(request->isCancelled());
}

// The owner may let go of a running request: it still reports to the handlers it holds.
TEST_F(HTTPRequestTest, RequestWhoseOwnerLetGoStillReports)
{
    server().reply("/page", Reply::text("page"));
    // Declared outside the inner block, because the handlers write to it after the only pointer
    // held here is gone.
    Outcome outcome;
    {
        auto request = HTTPRequest::requestWithURL(url("/page"));
        start(*request, outcome);
    }
    ASSERT_TRUE(waitFor([&] { return outcome.reports > 0; }));
    EXPECT_EQ(outcome.response->body(), "page");
}

// A screen that asks for many pictures at once does not open a connection for each: six
// run, the rest wait their turn, and a request to another server is not held up by them.
TEST_F(HTTPRequestTest, AtMostSixTransfersRunAtOnceToOneServer)
{
    Reply stall;
    stall.stall = true;
    server().reply("/stalled", stall);
    // The short time-out of the fixture would end the stalled requests by itself and free their
    // places, which would spoil the counts below.
    changeSettings([](net::Settings& settings) { settings.timeOutSeconds = 30; });
    std::vector<std::shared_ptr<HTTPRequest>> requests;
    // Sized once and not grown afterwards: each started request reports into its own element, and
    // growing the vector would move the elements away.
    std::vector<Outcome> outcomes(8);
    for (auto& outcome : outcomes) {
        requests.push_back(HTTPRequest::requestWithURL(url("/stalled")));
        start(*requests.back(), outcome);
    }
    // Eight are started, six reach the server and two have to wait.
    ASSERT_TRUE(waitFor([&] { return server().requestCount("/stalled") == 6; }));

    testing_support::TestServer other;
    other.reply("/page", Reply::text("other server"));
    // A complete exchange with a second server while the first one's six places are taken. It
    // shows that the limit is per server, and it gives a seventh stalled request time to appear if
    // the limit did not hold.
    const Outcome otherOutcome = run(*HTTPRequest::requestWithURL(*foundation::URL::URLWithString(other.url("/page"))));
    ASSERT_TRUE(otherOutcome.response);
    EXPECT_EQ(server().requestCount("/stalled"), 6u);

    // Ending one transfer frees one place, so exactly one of the two waiting requests moves up and
    // the count becomes 7.
    requests[0]->cancel();
    EXPECT_TRUE(waitFor([&] { return server().requestCount("/stalled") == 7; }));
    // Covers running and waiting requests alike. The outcomes are local to this test, so nothing
    // may report into them after it returns.
    for (auto& request : requests)
        request->clearHandlersAndCancel();
    foundation::RunLoop::main().runPending();
}

// A request that cannot be made (its method is no HTTP token) while it waits for its turn
// fails, and the place it was given goes to the next one waiting for that server.
TEST_F(HTTPRequestTest, AWaitingRequestThatCannotBeMadeHandsItsTurnOn)
{
    Reply stall;
    stall.stall = true;
    server().reply("/stalled", stall);
    server().reply("/page", Reply::text("page"));
    changeSettings([](net::Settings& settings) { settings.timeOutSeconds = 30; });
    std::vector<std::shared_ptr<HTTPRequest>> stalled;
    // Six stalled requests take up all the places, so whatever starts next for this server has to
    // wait.
    std::vector<Outcome> stalledOutcomes(6);
    for (auto& outcome : stalledOutcomes) {
        stalled.push_back(HTTPRequest::requestWithURL(url("/stalled")));
        start(*stalled.back(), outcome);
    }
    // The places must be taken before the malformed request starts; otherwise it would fail at
    // once and not while waiting.
    ASSERT_TRUE(waitFor([&] { return server().requestCount("/stalled") == 6; }));
    auto malformed = HTTPRequest::requestWithURL(url("/page"));
    malformed->setRequestMethod("NOT A METHOD");
    Outcome malformedOutcome;
    start(*malformed, malformedOutcome);
    auto next = HTTPRequest::requestWithURL(url("/page"));
    Outcome nextOutcome;
    // Started after the malformed request, so it stands behind it in the queue.
    start(*next, nextOutcome);

    // Frees a single place, which goes to the malformed request first. The other five hold theirs
    // for up to 30 seconds, so the next request can finish in time only if the failed one passes
    // its place on.
    stalled[0]->cancel();
    EXPECT_TRUE(waitFor([&] { return nextOutcome.reports > 0; }));
    EXPECT_TRUE(malformedOutcome.hasCode(ErrorCode::Other));
    ASSERT_TRUE(nextOutcome.response);
    EXPECT_EQ(nextOutcome.response->body(), "page");
    for (auto& request : stalled)
        request->clearHandlersAndCancel();
    foundation::RunLoop::main().runPending();
}

// A key may travel in the path or the query: a request started twice names only its host.
TEST_F(HTTPRequestTest, ARequestStartedAgainRunsOnceAndLogsNoKey)
{
    server().reply("/products/SECRETKEY/banner", Reply::text("banner"));
    // Set up before the request exists, so that what is logged during its whole life is captured.
    foundation::LogCapture capture;
    auto request = HTTPRequest::requestWithURL(url("/products/SECRETKEY/banner?api_key=SECRETKEY"));
    const Outcome outcome = run(*request);
    // The request has already finished; starting it again leaves only a log line. The loop is run
    // once more so that a second report would be counted.
    request->startAsynchronous();
    foundation::RunLoop::main().runPending();

    EXPECT_EQ(outcome.reports, 1);
    EXPECT_EQ(server().requestCount("/products/SECRETKEY/banner"), 1u);
    // Makes sure the message was captured at all; in an empty log the key would be missing for the
    // wrong reason.
    EXPECT_TRUE(capture.contains("started again"));
    EXPECT_FALSE(capture.contains("SECRETKEY"));
}

} // namespace
