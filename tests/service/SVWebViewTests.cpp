/*
 * Checks how the sarvento flag gets into an address, into the copy of a request and into a load
 * asked of a live view. The first two call static functions and compare what comes back. The last
 * gives the view a delegate that records each offered address and refuses the load, so no page is
 * fetched. The offer is made from the main run loop, so runPending has to come between loadRequest
 * and the checks.
 */
#include "service/SVWebView.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/ManualClockFixture.h"

#include <gtest/gtest.h>

namespace {

// Dereferences the parsed result without a check, so the text must be one that URLWithString
// accepts.
foundation::URL url(const char* text)
{
    return *foundation::URL::URLWithString(text);
}

} // namespace

// Only the address part, before the first "#", holds the query and takes the flag; the
// fragment comes back whole.
TEST(SVWebViewMarking, AddsTheFlagToTheAddressPart)
{
    struct Case { const char* url; const char* marked; };
    // A flag that already has a value is left alone, even when it is 0. One with an empty value
    // does not count, so "?sarvento=" gains a second: "?sarvento=&sarvento=true". The name has to
    // match as a whole, which is why notsarvento=1 still gets the flag added.
    const Case cases[] = {
        {"http://site/page", "http://site/page?sarvento=true"},
        {"http://site/page?p=1", "http://site/page?p=1&sarvento=true"},
        {"http://site/page#top", "http://site/page?sarvento=true#top"},
        {"http://site/page?p=1#top", "http://site/page?p=1&sarvento=true#top"},
        {"http://site/page#a?b", "http://site/page?sarvento=true#a?b"},
        {"http://site/page#?sarvento=1", "http://site/page?sarvento=true#?sarvento=1"},
        {"http://site/?sarvento=true", "http://site/?sarvento=true"},
        {"http://site/?a=1&sarvento=0#x", "http://site/?a=1&sarvento=0#x"},
        {"http://site/?sarvento=", "http://site/?sarvento=&sarvento=true"},
        {"http://site/?notsarvento=1", "http://site/?notsarvento=1&sarvento=true"},
        {"https://other.example/", "https://other.example/?sarvento=true"},
    };
    for (const auto& c : cases) {
        const auto marked = SVWebView::addSarventoToURL(url(c.url));
        ASSERT_TRUE(marked) << c.url;
        EXPECT_EQ(marked->absoluteString(), c.marked) << c.url;
    }
}

TEST(SVWebViewMarking, TheCopyKeepsTheRequestButNotItsTimeOut)
{
    web::URLRequest request(url("http://site/comment"));
    request.setHTTPMethod("POST");
    request.setValueForHTTPHeaderField("text/plain", "Content-Type");
    request.setHTTPBody("hello");
    request.setCachePolicy(web::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    request.setHTTPShouldHandleCookies(false);
    request.setHTTPShouldUsePipelining(true);
    // The one property that must not carry over: the copy is expected to have the default interval
    // instead of these 5 seconds.
    request.setTimeoutInterval(5);

    const auto copy = SVWebView::sarventoRequest(request);

    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->URLString(), "http://site/comment?sarvento=true");
    EXPECT_EQ(copy->HTTPMethod(), "POST");
    EXPECT_EQ(copy->valueForHTTPHeaderField("Content-Type").value_or(""), "text/plain");
    EXPECT_EQ(copy->HTTPBody(), "hello");
    EXPECT_EQ(copy->cachePolicy(), web::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    EXPECT_FALSE(copy->HTTPShouldHandleCookies());
    EXPECT_TRUE(copy->HTTPShouldUsePipelining());
    EXPECT_EQ(copy->timeoutInterval(), web::URLRequest::defaultTimeoutInterval);
    // A request without a URL has nothing to mark, so the result is empty and callers have to
    // check it.
    EXPECT_FALSE(SVWebView::sarventoRequest(web::URLRequest()));
}

// Notes the address of each load in the order offered, then turns it down.
class RefusingDelegate final : public web::WebViewDelegate {
public:
    bool shouldStartLoadWithRequest(web::WebView&, const web::URLRequest& request, web::WebViewNavigationType) override
    {
        offered.push_back(request.URLString());
        return false;
    }
    std::vector<std::string> offered;
};

using SVWebViewLoading = testing_support::ManualClockFixture;

TEST_F(SVWebViewLoading, LoadsAskedOfTheViewAreMarked)
{
    auto view = std::make_shared<SVWebView>(gfx::Rect(0, 0, 320, 480));
    auto delegate = std::make_shared<RefusingDelegate>();
    view->setDelegate(delegate);
    view->loadRequest(web::URLRequest(url("http://site/page#part")));
    foundation::RunLoop::main().runPending();

    EXPECT_EQ(delegate->offered, std::vector<std::string> {"http://site/page?sarvento=true#part"});

    // A request that cannot be marked is offered as it is, and the log says so.
    foundation::LogCapture logs;
    view->loadRequest(web::URLRequest());
    foundation::RunLoop::main().runPending();
    ASSERT_EQ(delegate->offered.size(), 2u);
    // The default request has no URL, so its address is recorded as empty text; the size check
    // above makes the index valid.
    EXPECT_EQ(delegate->offered[1], "");
    EXPECT_TRUE(logs.contains("cannot be marked"));
}
