/*
 * Sets up a web view with a recording delegate and turns what the delegate hears into lines that
 * tests compare. A test starts a load, then waits here while the main loop runs until the recorded
 * lines show its end. The count of lines seen at the last wait is kept between waits, so that an
 * old ending is not taken for a new one.
 */
#include "tests/platform/web/WebViewTestFixture.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Session.h"
#include "platform/web/WebViewImages.h"

namespace web_testing {

std::string typeName(web::WebViewNavigationType type)
{
    switch (type) {
    case web::WebViewNavigationType::LinkClicked: return "LinkClicked";
    case web::WebViewNavigationType::FormSubmitted: return "FormSubmitted";
    case web::WebViewNavigationType::BackForward: return "BackForward";
    case web::WebViewNavigationType::Reload: return "Reload";
    case web::WebViewNavigationType::FormResubmitted: return "FormResubmitted";
    case web::WebViewNavigationType::Other: return "Other";
    }
    return "?";
}

bool RecordingDelegate::shouldStartLoadWithRequest(web::WebView& webView, const web::URLRequest& request,
    web::WebViewNavigationType type)
{
    // Recorded before the answer runs, so a load started from inside the answer is written down
    // after this one.
    calls.push_back("should " + typeName(type) + " " + request.URLString());
    offered.push_back(request);
    return answer ? answer(webView, request, type) : true;
}

void RecordingDelegate::didFailLoadWithError(web::WebView&, const foundation::Error& error)
{
    calls.push_back("fail " + error.domain() + " " + std::to_string(error.code()));
}

WebViewTest::WebViewTest()
{
    foundation::Container::setCurrent(std::make_shared<foundation::Container>(_folder.path() / "home"));
    // Pictures cached by an earlier test would otherwise spare this one its requests.
    web::ImageCache::clear();
    webView = std::make_shared<web::WebView>(gfx::Rect(0, 0, 320, 480));
    delegate = std::make_shared<RecordingDelegate>();
    webView->setDelegate(delegate);
}

WebViewTest::~WebViewTest()
{
    webView.reset();
    net::Session::shared().shutdown();
}

foundation::URL WebViewTest::url(std::string_view pathAndQuery) const
{
    return *foundation::URL::URLWithString(_server.url(pathAndQuery));
}

bool WebViewTest::waitForEnd()
{
    // A test that cleared the calls leaves fewer than were seen, so counting starts again from
    // zero.
    if (delegate->calls.size() < _seen)
        _seen = 0;
    const bool ended = foundation::RunLoop::main().runUntil(
        [this] {
            // The loading check keeps the "fail" of a cancelled load from passing for the end
            // while its successor still runs.
            return delegate->calls.size() > _seen
                && (delegate->calls.back() == "finish" || delegate->calls.back().rfind("fail", 0) == 0)
                && !webView->isLoading();
        },
        10);
    _seen = delegate->calls.size();
    return ended;
}

bool WebViewTest::waitForCalls(size_t calls)
{
    return foundation::RunLoop::main().runUntil([this, calls] { return delegate->calls.size() >= calls; }, 10);
}

} // namespace web_testing
