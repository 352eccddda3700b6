#pragma once

#include "platform/foundation/URL.h"

#include <memory>
#include <string>

namespace web {

class WebView;

// Drives a shown page for tests, as a reader and a page's own doings would: a tap on a
// link, on a form's submit control or on a text field (at it, through the window, when the
// web view is in one and it is drawn; otherwise its activation), and the navigations that
// only script or frames start (type other). Loads then go their usual way to the delegate;
// typing goes to the first responder (ui::testing::typeText).
namespace testing {

// By the link's index among the document's links, or by its text (blanks collapsed);
// false when there is no such link.
bool tapLink(WebView& webView, size_t index);
bool tapLink(WebView& webView, const std::string& text);
bool submitForm(WebView& webView, size_t index);
// By the field's index among the document's text fields (readonly and disabled ones are
// none); false when there is no such field.
bool tapTextField(WebView& webView, size_t index);
// The text that the drawn page shows in that text field, "" when it shows none.
std::string shownText(WebView& webView, size_t textField);
// Offers the load of the page's frame with that index.
bool followFrame(WebView& webView, size_t index);
// A main-frame navigation that a script would start.
void followScriptNavigation(WebView& webView, const foundation::URL& url);
// The page's links, as the document lists them.
size_t linkCount(const WebView& webView);

} // namespace testing

} // namespace web
