/*
 * Drives the client through whole requests against the loopback server and checks both ends: the
 * form bodies that the scripts receive, and the posts, paging state and block calls that the
 * client shows afterwards. A test scripts a reply, starts an operation and turns the main loop
 * until the report arrives, since nothing is reported while the loop stands still. The cases run
 * from normal paging through error replies and failed connections to stopping, cancelling and
 * releasing a client while its request is still open.
 */
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/ErrorCode.h"
#include "tests/plugin/PostsClientFixture.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

using plugin_testing::numberedPosts;
using plugin_testing::PostsClientTest;
using plugin_testing::Reports;
using plugin_testing::replyJSON;
using testing_support::RecordedRequest;
using testing_support::Reply;

namespace {

// The value of a form field of a recorded body, "" when absent.
std::string field(const std::string& body, const std::string& name)
{
    std::smatch match;
    // The name must follow the start of the body or an "&", so "count" does not match inside
    // "postcount". It goes into the pattern unescaped and must hold no regex characters. The value
    // is returned still percent-encoded.
    if (std::regex_search(body, match, std::regex("(^|&)" + name + "=([^&]*)")))
        return match[2];
    return {};
}


class PostsClient : public PostsClientTest {
protected:
    // A listing of `total` posts (announcing `announced`), paged by the request's offset and
    // limit.
    void serveListing(int total, long long announced)
    {
        server().handle(postsPath, [total, announced](const RecordedRequest& request) {
            // A first page sends no offset; atoi of the empty string gives 0, which is where the
            // listing starts.
            const int offset = std::atoi(field(request.body, "offset").c_str());
            const int limit = std::atoi(field(request.body, "limit").c_str());
            // With 40 posts and a limit of 15, offset 30 gives min(15, 10), so posts 31 to 40. An
            // offset past the end gives a negative difference, which becomes an empty page.
            const int count = std::max(0, std::min(limit, total - offset));
            return Reply::text(replyJSON(announced, numberedPosts(offset, count)), 200);
        });
    }

    // Starts the operation on the client and waits for its report.
    static void runToReport(Reports& reports, const std::function<void()>& operation)
    {
        // Counts from the current total, so several operations and clients can share one Reports
        // object. The operation has to lead to a report, or the wait runs out. A failed ASSERT
        // here leaves only this helper, and the calling test carries on.
        const int before = reports.total();
        operation();
        ASSERT_TRUE(waitForReports(reports, before + 1));
    }
};

TEST_F(PostsClient, SendsTheFieldsOfEachListingInOrder)
{
    serveListing(40, 40);
    Reports reports;

    auto newest = client(reports);
    runToReport(reports, [&] { newest->requestPostList(); });
    runToReport(reports, [&] { newest->requestMorePosts(); });

    auto category = client(reports);
    category->setLimit(10);
    runToReport(reports, [&] { category->requestPostListInCategoryWithSlug("cronaca"); });
    runToReport(reports, [&] { category->requestMorePosts(); });

    auto search = client(reports);
    runToReport(reports, [&] { search->searchPostsWithString("caffè & latte"); });
    runToReport(reports, [&] { search->requestMorePosts(); });
    runToReport(reports, [&] { search->requestMorePosts(); });

    auto searchInCategory = client(reports);
    runToReport(reports, [&] { searchInCategory->searchPostsWithString("sport", "cronaca"); });

    EXPECT_EQ(reports.completions, 8);
    // The order of the fields is part of the check. A first category page puts category before
    // limit, while its further pages put it after offset. Further pages also repeat the announced
    // count as postcount. The search text is encoded as UTF-8 bytes: "è" becomes %C3%A8, the space
    // %20 and "&" %26, which would otherwise end the field.
    const std::vector<std::string> expected = {
        "limit=15&nocache=N&app_version=2.1&platform=iphone",
        "limit=15&postcount=40&offset=15&nocache=N&app_version=2.1&platform=iphone",
        "category=cronaca&limit=10&nocache=N&app_version=2.1&platform=iphone",
        "limit=10&postcount=40&offset=10&category=cronaca&nocache=N&app_version=2.1&platform=iphone",
        "limit=15&search=caff%C3%A8%20%26%20latte&nocache=N&app_version=2.1&platform=iphone",
        "limit=15&postcount=40&offset=15&search=caff%C3%A8%20%26%20latte&nocache=N&app_version=2.1&platform=iphone",
        "limit=15&postcount=40&offset=30&search=caff%C3%A8%20%26%20latte&nocache=N&app_version=2.1&platform=iphone",
        "limit=15&search=sport&nocache=N&app_version=2.1&platform=iphone",
    };
    // The bodies can be compared in sequence because each operation is waited for before the next
    // one starts.
    EXPECT_EQ(postsBodies(), expected);
    for (const auto& request : server().requestsFor(postsPath)) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    }
}

TEST_F(PostsClient, EveryRequestCarriesANewNocacheUnlessAntiCacheIsOff)
{
    serveListing(40, 40);
    Reports reports;
    auto listing = client(reports);
    runToReport(reports, [&] { listing->requestPostList(); });
    runToReport(reports, [&] { listing->requestPostList(); });
    listing->setAntiCache(false);
    runToReport(reports, [&] { listing->requestPostList(); });

    // Reads the raw requests, because postsBodies() replaces the values with "N" and would make
    // them all look alike.
    const auto requests = server().requestsFor(postsPath);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_NE(field(requests[0].body, "nocache"), "");
    EXPECT_NE(field(requests[0].body, "nocache"), field(requests[1].body, "nocache"));
    EXPECT_EQ(requests[2].body, "limit=15&app_version=2.1&platform=iphone");
}

TEST_F(PostsClient, PlatformIsIpadOnlyForAnIpadOrItsSimulator)
{
    serveListing(1, 1);
    // The whole model name is compared without regard to case: "IPAD" counts as an iPad, but "iPad
    // mini" does not, so a prefix match would fail here.
    const std::pair<const char*, const char*> cases[] = {
        {"iPad", "ipad"}, {"iPad Simulator", "ipad"}, {"IPAD", "ipad"},
        {"iPhone", "iphone"}, {"iPod touch", "iphone"}, {"iPad mini", "iphone"}, {"", "iphone"},
    };
    Reports reports;
    // One client serves all the cases, so the model has to be read for each request and not once
    // when the client is made.
    auto listing = client(reports);
    for (const auto& [model, platform] : cases) {
        auto device = foundation::DeviceProfile::current();
        device.model = model;
        setDevice(device);
        runToReport(reports, [&] { listing->requestPostList(); });
        EXPECT_EQ(field(server().requests().back().body, "platform"), platform) << model;
    }
}

TEST_F(PostsClient, PostPageIsPostedToThePostScript)
{
    server().reply(postPath, Reply::text(replyJSON(1, numberedPosts(0, 1))));
    Reports reports;
    auto single = client(reports);
    runToReport(reports, [&] { single->requestPostWithURL(*foundation::URL::URLWithString("http://site.example/2013/05/a-b/?p=3")); });

    EXPECT_EQ(reports.completions, 1);
    ASSERT_EQ(single->posts().size(), 1u);
    // The address is one form value, so its own separators are encoded: ":" as %3A, "/" as %2F,
    // "?" as %3F and "=" as %3D. No limit is sent to this script.
    EXPECT_EQ(bodiesFor(postPath), std::vector<std::string> {
        "permalink=http%3A%2F%2Fsite.example%2F2013%2F05%2Fa-b%2F%3Fp%3D3&nocache=N&app_version=2.1&platform=iphone"});
}

TEST_F(PostsClient, PagesToTheEndThenAsksNoMore)
{
    serveListing(40, 40);
    Reports reports;
    auto listing = client(reports);
    runToReport(reports, [&] { listing->requestPostList(); });
    EXPECT_EQ(listing->posts().size(), 15u);
    EXPECT_TRUE(listing->hasMorePosts());

    // Page 2 brings posts 16 to 30 and page 3 the last ten, which makes the 40 announced.
    for (int page = 2; page <= 3; ++page) {
        const int before = reports.total();
        ASSERT_TRUE(listing->requestMorePosts());
        ASSERT_TRUE(waitForReports(reports, before + 1));
    }

    EXPECT_EQ(listing->posts().size(), 40u);
    EXPECT_EQ(listing->posts().front()->postID(), "1");
    EXPECT_EQ(listing->posts().back()->postID(), "40");
    EXPECT_FALSE(listing->hasMorePosts());
    EXPECT_FALSE(listing->requestMorePosts());
    // Lets blocks that are already queued run, so that an unwanted further request or report would
    // show in the counts below.
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(server().requestCount(postsPath), 3u);
    EXPECT_EQ(reports.completions, 3);
    EXPECT_TRUE(reports.failures.empty());
    EXPECT_TRUE(reports.onMainThread);
}

TEST_F(PostsClient, FurtherPageWithoutPostsAsksForTheSameOffsetAgain)
{
    server().handle(postsPath, [](const RecordedRequest& request) {
        // Only a further page carries an offset, so its absence marks the first page.
        if (field(request.body, "offset").empty())
            return Reply::text(replyJSON(40, numberedPosts(0, 15)));
        return Reply::text(replyJSON(40, {}));
    });
    Reports reports;
    auto listing = client(reports);
    runToReport(reports, [&] { listing->requestPostList(); });
    runToReport(reports, [&] { ASSERT_TRUE(listing->requestMorePosts()); });

    // The empty page counts as a completion, not as a failure. The listing stays at 15 of 40, so
    // more posts are still expected and the next request repeats offset 15.
    EXPECT_EQ(reports.completions, 2);
    EXPECT_EQ(listing->posts().size(), 15u);
    EXPECT_TRUE(listing->hasMorePosts());
    runToReport(reports, [&] { ASSERT_TRUE(listing->requestMorePosts()); });
    const auto bodies = postsBodies();
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(field(bodies[1], "offset"), "15");
    EXPECT_EQ(field(bodies[2], "offset"), "15");
}

// A negative count would read as a huge unsigned one and page forever.
TEST_F(PostsClient, NegativePostCountMeansNoFurtherPages)
{
    // The reply is otherwise readable, so its three posts are kept and only the paging ends.
    server().reply(postsPath, Reply::text(replyJSON(-5, numberedPosts(0, 3))));
    Reports reports;
    auto listing = client(reports);
    runToReport(reports, [&] { listing->requestPostList(); });

    EXPECT_EQ(listing->posts().size(), 3u);
    EXPECT_FALSE(listing->hasMorePosts());
    EXPECT_FALSE(listing->requestMorePosts());
}

TEST_F(PostsClient, ServerErrorPageEndsInTheFailureBlockWithoutAnError)
{
    server().reply(postsPath, Reply::text("<html><body><h1>Internal Server Error</h1></body></html>", 500));
    Reports reports;
    auto listing = client(reports);
    // Has to exist before the request starts, so that it catches what is logged while the reply is
    // handled.
    foundation::LogCapture log;
    runToReport(reports, [&] { listing->requestPostList(); });

    ASSERT_EQ(reports.failures.size(), 1u);
    // The server did answer, so there is no connection error to pass on: the block gets null,
    // which the fixture stores as an empty optional.
    EXPECT_FALSE(reports.failures[0].has_value());
    EXPECT_EQ(reports.completions, 0);
    EXPECT_TRUE(log.contains("PROBLEM!!"));
    EXPECT_TRUE(listing->posts().empty());
    EXPECT_FALSE(listing->hasMorePosts());
    EXPECT_TRUE(reports.onMainThread);
}

// An unreadable further page keeps what the listing had, so the next try asks again.
TEST_F(PostsClient, UnreadableFurtherPageKeepsTheListing)
{
    server().handle(postsPath, [](const RecordedRequest& request) {
        if (field(request.body, "offset").empty())
            return Reply::text(replyJSON(40, numberedPosts(0, 15)));
        // Valid JSON, but without a "posts" array, which is enough to make the page unreadable.
        return Reply::text(R"({"post-count": 99})");
    });
    Reports reports;
    auto listing = client(reports);
    runToReport(reports, [&] { listing->requestPostList(); });
    runToReport(reports, [&] { listing->requestMorePosts(); });

    ASSERT_EQ(reports.failures.size(), 1u);
    EXPECT_FALSE(reports.failures[0].has_value());
    EXPECT_EQ(listing->posts().size(), 15u);
    EXPECT_TRUE(listing->hasMorePosts());
}

TEST_F(PostsClient, ConnectionFailureReportsTheRequestError)
{
    // The bundle still names the stopped server, so the client has an address to ask but nothing
    // answers there. Unlike an unreadable reply, this passes an error to the block.
    server().stop();
    Reports reports;
    auto listing = client(reports);
    runToReport(reports, [&] { listing->requestPostList(); });

    ASSERT_EQ(reports.failures.size(), 1u);
    ASSERT_TRUE(reports.failures[0].has_value());
    EXPECT_TRUE(net::hasCode(*reports.failures[0], net::ErrorCode::ConnectionFailure)) << reports.failures[0]->description();
}

// A new first page cancels the one still on its way; that cancellation is the client's
// own doing and must not show the list's error view.
TEST_F(PostsClient, CancelledFirstPageIsNotReportedAndTheNewOneIs)
{
    server().handle(postsPath, [](const RecordedRequest& request) {
        if (field(request.body, "category") == "slow") {
            Reply stalled;
            stalled.stall = true;
            return stalled;
        }
        return Reply::text(replyJSON(2, numberedPosts(100, 2)));
    });
    Reports reports;
    auto listing = client(reports);
    // Called directly and not through runToReport, because this request must never report and the
    // helper would wait in vain.
    listing->requestPostListInCategoryWithSlug("slow");
    // Makes sure the first request is really open at the server, so that the next call cancels a
    // request on its way and not one that was never sent.
    ASSERT_TRUE(waitFor([&] { return server().requestCount(postsPath) == 1; }));

    runToReport(reports, [&] { listing->requestPostList(); });
    // Gives a late report of the cancelled request the chance to arrive before the counts are
    // checked.
    foundation::RunLoop::main().runPending();

    EXPECT_EQ(reports.completions, 1);
    EXPECT_TRUE(reports.failures.empty());
    ASSERT_EQ(listing->posts().size(), 2u);
    // The posts start at offset 100, so id 101 shows that they come from the second request.
    EXPECT_EQ(listing->posts().front()->postID(), "101");
    EXPECT_FALSE(listing->hasMorePosts());
}

TEST_F(PostsClient, StopCancelAndReleaseReportNothing)
{
    Reply stalled;
    stalled.stall = true;
    server().reply(postsPath, stalled);
    Reports reports;
    auto stopped = client(reports);
    auto cancelled = client(reports);
    auto released = client(reports);
    stopped->requestPostList();
    cancelled->searchPostsWithString("x");
    released->requestPostList();
    // All three requests must be open before they are ended in their different ways.
    ASSERT_TRUE(waitFor([&] { return server().requestCount(postsPath) == 3; }));

    stopped->stop();
    cancelled->cancel();
    // Drops the test's only reference to the client while its request is still stalled; its blocks
    // must stay silent from then on.
    released.reset();
    foundation::RunLoop::main().runPending();

    EXPECT_EQ(reports.total(), 0);
}

TEST_F(PostsClient, StopKeepsTheListingAndCancelDropsIt)
{
    serveListing(40, 40);
    Reports reports;
    auto listing = client(reports);
    runToReport(reports, [&] { listing->searchPostsWithString("mare"); });

    listing->stop();
    EXPECT_EQ(listing->posts().size(), 15u);
    EXPECT_TRUE(listing->hasMorePosts());
    // The listing can be continued after a stop, and the further page still carries the search
    // text of the first one.
    runToReport(reports, [&] { listing->requestMorePosts(); });
    EXPECT_EQ(field(postsBodies().back(), "search"), "mare");

    listing->cancel();
    EXPECT_TRUE(listing->posts().empty());
    EXPECT_FALSE(listing->hasMorePosts());
    // With the listing gone there is nothing to continue, so the call is refused.
    EXPECT_FALSE(listing->requestMorePosts());
}

// The list lets go of its client in the client's own blocks when it starts a new listing.
TEST_F(PostsClient, BlockMayReleaseTheClient)
{
    serveListing(3, 3);
    auto listing = TQWPPostRequest::request();
    bool completed = false;
    listing->setCompletionBlock([&] {
        // The count is read first because the reset may destroy the client. The block still writes
        // to a captured variable after that, so the client has to keep the block alive until it
        // returns. A wrong count leaves completed false, and the wait below fails.
        const size_t count = listing->posts().size();
        listing.reset();
        completed = count == 3;
    });
    listing->requestPostList();
    ASSERT_TRUE(waitFor([&] { return completed; }));
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(listing, nullptr);
}

TEST_F(PostsClient, MissingSiteConfigurationFailsOnALaterTurn)
{
    writeBundle(false);
    Reports reports;
    auto listing = client(reports);
    listing->requestPostList();
    // The failure must not arrive inside requestPostList itself: nothing is reported until the
    // main loop turns, so a caller can finish its own work first.
    EXPECT_EQ(reports.total(), 0);
    ASSERT_TRUE(waitForReports(reports, 1));

    ASSERT_EQ(reports.failures.size(), 1u);
    ASSERT_TRUE(reports.failures[0].has_value());
    EXPECT_EQ(reports.failures[0]->domain(), TQWPPostRequest::errorDomain);
    // The error comes from the client's own domain, and no request reaches the server.
    EXPECT_EQ(server().requests().size(), 0u);
}

} // namespace
