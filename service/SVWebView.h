#pragma once

#include "platform/web/WebView.h"

#include <optional>

// A web view that marks every URL it is asked to load, so that the publisher's site can
// tell a visit from the application: the URL gets the query variable "sarvento=true"
// unless its query already gives "sarvento" a value. Only loads asked for through
// loadRequest are marked; navigation that a page starts itself goes out as the page asks.
// Main thread only.
class SVWebView : public web::WebView {
public:
    using web::WebView::WebView;

    // The marked URL; nothing when the marked text is not a URL.
    static std::optional<foundation::URL> addSarventoToURL(const foundation::URL& url);
    // A copy of the request for the marked URL: cache policy, method, header fields, body,
    // body stream, cookie handling and pipelining kept, everything else (the time-out
    // among them) as a new request has it. Nothing when the URL cannot be marked.
    static std::optional<web::URLRequest> sarventoRequest(const web::URLRequest& request);
    void sarventoLoadRequest(const web::URLRequest& request);
    void loadRequest(const web::URLRequest& request) override;
};
