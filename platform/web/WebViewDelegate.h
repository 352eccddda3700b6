#pragma once

#include "platform/foundation/Error.h"
#include "platform/web/URLRequest.h"

namespace web {

class WebView;

// Why a load is about to start; the values are the phones'.
enum class WebViewNavigationType {
    LinkClicked = 0,
    FormSubmitted = 1,
    BackForward = 2,
    Reload = 3,
    FormResubmitted = 4,
    // Programmatic loads, server redirects, frames, script and meta-refresh navigations.
    Other = 5,
};

// Told of a web view's loads, always on a later turn of the run loop than the call that
// caused them. The web view reads its delegate at each call.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Before every load, the page's own first load included; false refuses it.
    virtual bool shouldStartLoadWithRequest(WebView&, const URLRequest&, WebViewNavigationType) { return true; }
    virtual void webViewDidStartLoad(WebView&) {}
    // Once per main-frame load, when the page is laid out (pictures may still come).
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void didFailLoadWithError(WebView&, const foundation::Error&) {}
};

} // namespace web
