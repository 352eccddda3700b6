#pragma once

#include "platform/ui/View.h"
#include "platform/web/URLRequest.h"
#include "platform/web/WebViewDelegate.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace foundation {
class Timer;
}

namespace net {
class HTTPRequest;
class Response;
}

namespace ui {
class ImageView;
class ScrollView;
class TapGestureRecognizer;
}

namespace web {

class FieldEditor;
class HTMLDocument;
class PageLayout;
class PageView;
class WebViewImages;

// The domain of the web view's own failures.
inline constexpr const char* errorDomain = "WebViewErrorDomain";
enum class WebViewErrorCode {
    // A URL of a scheme other than http and https (about:blank aside).
    UnsupportedURL = 1,
    // The delegate refused a redirect of a running load.
    FrameLoadInterrupted = 2,
};

// A view that shows web pages: it loads a page through the network layer (with the shared
// cookie store, unless the request says otherwise), parses it, fetches its linked style sheets, lays it out and draws it; the
// pictures come later and redraw the page. It runs no script. Every load is offered to the
// delegate first, with why it happens, and the delegate hears of its start, its end and
// its failure on later turns of the run loop; a new load cancels the running one, which
// fails with the cancellation error. Taps on links and submit controls navigate; a tap
// recogniser that a screen adds beside them fires as well. A tap on a text field brings the
// keyboard up and typing goes into the field until a tap elsewhere on the page or a new
// load; a form sends what was typed. Main thread only.
//
// Subviews: the scroll view first (page content, and two image views for the page's edge
// shadows).
class WebView : public ui::View {
public:
    // At least 980 points wide, the page of a site without a viewport, as phones lay it out.
    static constexpr double defaultViewportWidth = 980;

    WebView();
    explicit WebView(const gfx::Rect& frame);
    ~WebView() override;

    std::shared_ptr<WebViewDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { _delegate = std::move(delegate); }

    // The page's links and resources resolve against the base URL; without one the page
    // counts as about:blank.
    virtual void loadHTMLString(std::string html, std::optional<foundation::URL> baseURL);
    virtual void loadRequest(const URLRequest& request);
    void stopLoading();
    void reload();
    void goBack();
    void goForward();
    bool canGoBack() const { return !_backList.empty(); }
    bool canGoForward() const { return !_forwardList.empty(); }

    // The main frame's request: the last one allowed, after redirects.
    const URLRequest& request() const { return _request; }
    bool isLoading() const { return _loading; }

    // The only script answered is "document.title"; everything else gives "".
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script) const;

    bool scalesPageToFit() const { return _scalesPageToFit; }
    void setScalesPageToFit(bool scales);
    const std::shared_ptr<ui::ScrollView>& scrollView();

    void setFrame(const gfx::Rect& frame) override;
    void layoutSubviews() override;
    void didMoveToSuperview() override;

    struct Navigation;
    struct HistoryEntry;

private:
    friend struct WebViewTesting;

    void setUp();
    void attachScrollView();
    void navigate(Navigation navigation);
    void navigateTo(URLRequest request, WebViewNavigationType type);
    void decide(uint64_t generation, const Navigation& navigation);
    bool offer(const URLRequest& request, WebViewNavigationType type);
    void begin(uint64_t generation, const Navigation& navigation);
    void record(const Navigation& navigation);
    void fetch(uint64_t generation, URLRequest request, int hops);
    void received(uint64_t generation, const URLRequest& request, int hops, const net::Response& response);
    void documentArrived(uint64_t generation, std::string html, std::optional<foundation::URL> url);
    void fetchStylesheets(uint64_t generation);
    void finish(uint64_t generation);
    void fail(uint64_t generation, const foundation::Error& error);
    void cancelRunningLoad();
    void stopTransfers();
    void scheduleRefresh();

    void layoutPage();
    void pageTapped();
    void activateLink(size_t index);
    void submitForm(size_t index);
    void editTextField(size_t index);
    void textFieldChanged(size_t index, const std::string& text);
    void offerFrame(size_t index);
    void scrollToAnchor(const std::string& name);
    std::optional<foundation::URL> resolve(const std::string& reference) const;

    std::weak_ptr<WebViewDelegate> _delegate;
    std::shared_ptr<ui::ScrollView> _scrollView;
    std::shared_ptr<PageView> _pageView;
    std::shared_ptr<ui::ImageView> _topShadow;
    std::shared_ptr<ui::ImageView> _bottomShadow;
    std::shared_ptr<ui::TapGestureRecognizer> _linkTap;
    std::shared_ptr<void> _linkTapDelegate;
    bool _scalesPageToFit = false;
    double _scale = 1;
    double _laidOutWidth = -1;

    URLRequest _request;
    bool _loading = false;
    uint64_t _generation = 0;
    std::shared_ptr<net::HTTPRequest> _mainTransfer;
    std::vector<std::shared_ptr<net::HTTPRequest>> _stylesheetTransfers;
    std::map<std::string, std::string> _stylesheets;
    size_t _pendingStylesheets = 0;
    std::shared_ptr<foundation::Timer> _refreshTimer;

    std::unique_ptr<HTMLDocument> _document;
    std::unique_ptr<HTMLDocument> _arrivingDocument;
    std::optional<foundation::URL> _documentURL;
    std::optional<foundation::URL> _arrivingURL;
    std::optional<foundation::URL> _baseURL;
    std::shared_ptr<PageLayout> _layout;
    std::shared_ptr<WebViewImages> _images;
    // What the reader has typed into the shown page's text fields, by their index.
    std::vector<std::string> _textFieldValues;
    std::shared_ptr<FieldEditor> _fieldEditor;

    std::vector<std::shared_ptr<HistoryEntry>> _backList;
    std::vector<std::shared_ptr<HistoryEntry>> _forwardList;
    std::shared_ptr<HistoryEntry> _current;
};

} // namespace web
