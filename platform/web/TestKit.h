#pragma once

#include "platform/foundation/URL.h"

#include <memory>
#include <string>

namespace web {

class WebView;

// Drives a shown page for tests, as a reader and a page's own doings would: a tap on a
// link or on a form's submit control (at it, through the window, when the web view is in
// one and it is drawn; otherwise its activation), and the navigations that only
// script or frames start (type other). Loads then go their usual way to the delegate.
namespace testing {

// By the link's index among the document's links, or by its text (blanks collapsed);
// false when there is no such link.
bool tapLink(WebView& webView, size_t index);
bool tapLink(WebView& webView, const std::string& text);
bool submitForm(WebView& webView, size_t index);
// Offers the load of the page's frame with that index.
bool followFrame(WebView& webView, size_t index);
// A main-frame navigation that a script would start.
void followScriptNavigation(WebView& webView, const foundation::URL& url);
// The page's links, as the document lists them.
size_t linkCount(const WebView& webView);

} // namespace testing

} // namespace web
