/*
 * Lets tests act on a web view's page through the same members that real taps use. The free
 * functions forward to WebViewTesting, which checks the index against the document and then goes
 * through tapOrActivate for links, forms and text fields. That prefers a real tap through the
 * window and falls back to calling the activation directly. Navigations that result are put off to
 * the main run loop, so a test has to let the loop run before it sees their effect.
 */
#include "platform/web/TestKit.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/Window.h"
#include "platform/web/HTMLDocument.h"
#include "platform/web/PageLayout.h"
#include "platform/web/PageView.h"
#include "platform/web/WebView.h"

namespace web {

struct WebViewTesting {
    static const HTMLDocument* document(const WebView& webView) { return webView._document.get(); }

    static bool tapLink(WebView& webView, size_t index)
    {
        const size_t count = webView._document ? webView._document->links().size() : 0;
        return tapOrActivate(webView, index, count, &PageLayout::linkRect, &WebView::activateLink);
    }

    static bool submitForm(WebView& webView, size_t index)
    {
        const size_t count = webView._document ? webView._document->forms().size() : 0;
        return tapOrActivate(webView, index, count, &PageLayout::submitControlRect, &WebView::submitForm);
    }

    static bool tapTextField(WebView& webView, size_t index)
    {
        const size_t count = webView._document ? webView._document->textFields().size() : 0;
        return tapOrActivate(webView, index, count, &PageLayout::textFieldRect, &WebView::editTextField);
    }

    // A tap on the drawn box of the page's item with that index (links, forms or text
    // fields, of which the page has `count`), else its activation.
    static bool tapOrActivate(WebView& webView, size_t index, size_t count,
        std::optional<gfx::Rect> (PageLayout::*rect)(size_t), void (WebView::*activate)(size_t))
    {
        // The count comes from the document, not the layout, so an item that exists but is not
        // drawn still gets its activation. Only an index past the end gives false.
        if (index >= count)
            return false;
        // The activation also runs when the window did not take the tap, that is, when tapDrawn
        // passes on false from tapAt.
        if (!tapDrawn(webView, webView._layout ? (webView._layout.get()->*rect)(index) : std::nullopt))
            (webView.*activate)(index);
        return true;
    }

    static std::string shownText(WebView& webView, size_t textField)
    {
        return webView._layout ? webView._layout->textFieldText(textField).value_or("") : "";
    }

    // A tap through the window at the left of the drawn box (page coordinates), scrolled
    // into view first; false when the web view is in no window or the box is not drawn.
    static bool tapDrawn(WebView& webView, const std::optional<gfx::Rect>& rect)
    {
        auto window = webView.window();
        if (!window || !rect)
            return false;
        const double scale = webView._scale;
        const gfx::Rect scaled(rect->origin.x * scale, rect->origin.y * scale, rect->size.width * scale, rect->size.height * scale);
        // Scrolling has to come before the conversion below, because it changes where the spot
        // lies in the window.
        webView._scrollView->scrollRectToVisible(scaled, false);
        // At most 4 points in from the left edge, and the middle of narrower boxes: a box 100 wide
        // is tapped at 4, one 6 wide at 3.
        const gfx::Point spot {scaled.origin.x + std::min(scaled.size.width / 2, 4.0), scaled.origin.y + scaled.size.height / 2};
        return ui::testing::tapAt(window, webView._pageView->convertPointToView(spot, nullptr));
    }

    static bool followFrame(WebView& webView, size_t index)
    {
        if (!webView._document || index >= webView._document->frameSources().size())
            return false;
        // The offer is made on a later turn and its answer is not kept, so true says only that the
        // frame exists.
        webView.offerFrame(index);
        return true;
    }

    static void followScriptNavigation(WebView& webView, const foundation::URL& url)
    {
        webView.navigateTo(URLRequest(url), WebViewNavigationType::Other);
    }
};

namespace testing {

bool tapLink(WebView& webView, size_t index)
{
    return WebViewTesting::tapLink(webView, index);
}

bool tapLink(WebView& webView, const std::string& text)
{
    const auto* document = WebViewTesting::document(webView);
    if (!document)
        return false;
    // Only the wanted text is collapsed here; it must then equal the link's stored text exactly,
    // case included.
    const std::string wanted = collapseBlanks(text);
    const auto& links = document->links();
    for (size_t i = 0; i < links.size(); ++i) {
        // The first link with that text wins when several share it.
        if (links[i].text == wanted)
            return WebViewTesting::tapLink(webView, i);
    }
    return false;
}

bool submitForm(WebView& webView, size_t index)
{
    return WebViewTesting::submitForm(webView, index);
}

bool tapTextField(WebView& webView, size_t index)
{
    return WebViewTesting::tapTextField(webView, index);
}

std::string shownText(WebView& webView, size_t textField)
{
    return WebViewTesting::shownText(webView, textField);
}

bool followFrame(WebView& webView, size_t index)
{
    return WebViewTesting::followFrame(webView, index);
}

void followScriptNavigation(WebView& webView, const foundation::URL& url)
{
    WebViewTesting::followScriptNavigation(webView, url);
}

size_t linkCount(const WebView& webView)
{
    const auto* document = WebViewTesting::document(webView);
    return document ? document->links().size() : 0;
}

} // namespace testing

} // namespace web
