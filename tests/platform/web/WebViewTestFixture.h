#pragma once

#include "platform/web/WebView.h"
#include "tests/support/ManualClockFixture.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestServer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace web_testing {

// Writes down every call it gets as a line ("should Other <url>", "start", "finish",
// "fail <code>"), and answers should-start with the block when one is set.
class RecordingDelegate : public web::WebViewDelegate {
public:
    bool shouldStartLoadWithRequest(web::WebView& webView, const web::URLRequest& request,
        web::WebViewNavigationType type) override;
    void webViewDidStartLoad(web::WebView&) override { calls.push_back("start"); }
    void webViewDidFinishLoad(web::WebView&) override { calls.push_back("finish"); }
    void didFailLoadWithError(web::WebView&, const foundation::Error& error) override;

    std::vector<std::string> calls;
    std::vector<web::URLRequest> offered;
    std::function<bool(web::WebView&, const web::URLRequest&, web::WebViewNavigationType)> answer;
};

std::string typeName(web::WebViewNavigationType type);

// A web view with a recording delegate, against the loopback server, on the manual clock;
// the network thread stops afterwards.
class WebViewTest : public testing_support::ManualClockFixture {
protected:
    WebViewTest();
    ~WebViewTest() override;

    testing_support::TestServer& server() { return _server; }
    foundation::URL url(std::string_view pathAndQuery) const;
    // Runs the main loop until the delegate's last call, a new one since the last wait, is
    // finish or fail (or the count of calls reaches `calls`); false after a generous
    // real-time limit.
    bool waitForEnd();
    bool waitForCalls(size_t calls);

    std::shared_ptr<web::WebView> webView;
    std::shared_ptr<RecordingDelegate> delegate;

private:
    testing_support::TemporaryFolder _folder;
    testing_support::TestServer _server;
    size_t _seen = 0;
};

} // namespace web_testing
