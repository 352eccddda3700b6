#pragma once

namespace web {
class WebView;
}

// Hides every image view inside each scroll view among the web view's subviews: the
// shadows a web view draws at the ends of its page, which the comments pages go without.
void SVRemoveShadowsOfWebView(web::WebView& webView);
