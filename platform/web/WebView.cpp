/*
 * Loads pages, keeps their history and shows them in a scroll view. A load runs from navigate
 * through decide, begin and fetch to documentArrived, fetchStylesheets and finish, which swaps in
 * the new page and lays it out. Each navigation takes a new _generation, and later steps compare
 * theirs with it, so callbacks of a replaced load fall away. Taps on the page come back through
 * pageTapped and may start the next navigation. Loading and field editing take weak references
 * from shared_from_this, so the view must be owned by a shared_ptr before either begins.
 */
#include "platform/web/WebView.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/net/ErrorCode.h"
#include "platform/net/HTTPRequest.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/web/FieldEditor.h"
#include "platform/web/HTMLDocument.h"
#include "platform/web/PageLayout.h"
#include "platform/web/PageView.h"
#include "platform/web/WebViewImages.h"

#include <algorithm>
#include <cctype>

namespace web {

namespace {

// Linked style sheets fetched for one page, and the largest one read.
constexpr size_t maximumStylesheets = 8;
// Checked once a sheet has arrived: a larger one is dropped whole, not cut, and the page is laid
// out without it.
constexpr size_t maximumStylesheetBytes = 512 * 1024;
// Hops count from 0, so five redirects are followed and the sixth ends the load with an error.
constexpr int maximumRedirects = 5;
constexpr double shadowHeight = 20;

// The link activation recognises together with any tap recogniser a screen adds.
class SimultaneousRecognition final : public ui::GestureRecognizerDelegate {
public:
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(ui::GestureRecognizer&, ui::GestureRecognizer&) override
    {
        return true;
    }
};

// Decides what may go to the network: a main request with another scheme fails, and a style sheet
// with one is skipped.
bool isWebScheme(const foundation::URL& url)
{
    return url.scheme() == "http" || url.scheme() == "https";
}

bool isAboutBlank(const foundation::URL& url)
{
    return url.absoluteString() == "about:blank";
}

std::string withoutFragment(const std::string& url)
{
    // Without a '#', find gives npos and substr keeps the whole text; "page#top" becomes "page".
    return url.substr(0, url.find('#'));
}

foundation::Error webError(WebViewErrorCode code, std::string description)
{
    return foundation::Error(errorDomain, int(code), std::move(description));
}

std::string plainTextPage(const std::string& text)
{
    // Escaping makes markup in the text show as characters, and the pre element keeps its line
    // breaks.
    return "<pre>" + foundation::escapeHTML(text) + "</pre>";
}

} // namespace

// One load that has been asked for but perhaps not yet allowed. When html is set, that text is the
// page and the request is not fetched.
struct WebView::Navigation {
    URLRequest request;
    WebViewNavigationType type = WebViewNavigationType::Other;
    std::optional<std::string> html;
    // -1 back, +1 forward, 0 a new entry (or the same one for a reload).
    int historyStep = 0;
};

// Holds the markup as well as the request, so that going back to a page loaded from a string can
// show it again without a fetch.
struct WebView::HistoryEntry {
    URLRequest request;
    std::optional<std::string> html;
};

WebView::WebView() : ui::View()
{
    setUp();
}

WebView::WebView(const gfx::Rect& frame) : ui::View(frame)
{
    setUp();
}

WebView::~WebView()
{
    _fieldEditor->endEditing();
    // stopLoading would not do here: with a load running it calls shared_from_this, which no
    // longer works once the last owner is gone.
    stopTransfers();
    if (_images)
        _images->cancel();
    if (_refreshTimer)
        _refreshTimer->invalidate();
}

void WebView::setUp()
{
    setBackgroundColor(gfx::Color::white());
    _scrollView = std::make_shared<ui::ScrollView>(gfx::Rect(gfx::Point(), frame().size));
    _scrollView->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    _pageView = std::make_shared<PageView>(gfx::Rect());
    _pageView->setBackgroundColor(std::nullopt);
    _pageView->setOpaque(false);
    _scrollView->addSubview(_pageView);
    // The shadows lie just outside the page, this one in the 20 points above its top; layoutPage
    // moves the other to below the content.
    _topShadow = std::make_shared<ui::ImageView>(gfx::Rect(0, -shadowHeight, frame().size.width, shadowHeight));
    _bottomShadow = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, frame().size.width, shadowHeight));
    _scrollView->addSubview(_topShadow);
    _scrollView->addSubview(_bottomShadow);

    _linkTap = ui::TapGestureRecognizer::make();
    auto recognition = std::make_shared<SimultaneousRecognition>();
    _linkTap->setDelegate(recognition);
    _linkTapDelegate = recognition;
    _linkTap->setCancelsTouchesInView(false);
    // The web view is not yet shared while it is being made: the action finds it from the
    // page view (page view, scroll view, web view).
    _linkTap->addAction([](ui::GestureRecognizer& recognizer) {
        auto page = recognizer.view();
        auto scroller = page ? page->superview() : nullptr;
        if (auto webView = std::dynamic_pointer_cast<WebView>(scroller ? scroller->superview() : nullptr))
            webView->pageTapped();
    });
    _pageView->addGestureRecognizer(_linkTap);
    _fieldEditor = std::make_shared<FieldEditor>();
}

// The view is not shared yet while it is made, so its scroll view joins it on first use.
void WebView::attachScrollView()
{
    // The check makes repeated calls harmless, which matters because several entry points call
    // this. Index 0 puts the scroll view ahead of subviews that were added earlier.
    if (!_scrollView->superview())
        insertSubviewAtIndex(_scrollView, 0);
}

const std::shared_ptr<ui::ScrollView>& WebView::scrollView()
{
    attachScrollView();
    return _scrollView;
}

void WebView::didMoveToSuperview()
{
    ui::View::didMoveToSuperview();
    attachScrollView();
}

void WebView::setFrame(const gfx::Rect& frame)
{
    ui::View::setFrame(frame);
    setNeedsLayout();
}

void WebView::layoutSubviews()
{
    attachScrollView();
    _scrollView->setFrame(bounds());
    // A new height alone only resizes the scroll view. The page is laid out again when the width
    // differs from the one that layoutPage last used.
    if (_layout && bounds().size.width != _laidOutWidth)
        layoutPage();
}

void WebView::setScalesPageToFit(bool scales)
{
    if (_scalesPageToFit == scales)
        return;
    _scalesPageToFit = scales;
    if (_layout)
        layoutPage();
}

// ---- Loading ----

void WebView::loadHTMLString(std::string html, std::optional<foundation::URL> baseURL)
{
    Navigation navigation;
    // Without a base URL the delegate sees about:blank as the request; begin turns that back into
    // no URL for the document.
    navigation.request = URLRequest(baseURL ? baseURL : foundation::URL::URLWithString("about:blank"));
    navigation.html = std::move(html);
    navigate(std::move(navigation));
}

void WebView::loadRequest(const URLRequest& request)
{
    navigateTo(request, WebViewNavigationType::Other);
}

void WebView::stopLoading()
{
    if (_refreshTimer)
        _refreshTimer->invalidate();
    // The new number drops both a navigation still waiting in decide and any late callback. Only a
    // load that had already begun reports a cancellation.
    ++_generation;
    cancelRunningLoad();
}

void WebView::reload()
{
    if (!_current)
        return;
    // A page that came from a POST sends its body again, and the separate type lets the delegate
    // tell this from a plain reload.
    const bool post = _current->request.HTTPMethod() == "POST";
    navigate(Navigation {_current->request, post ? WebViewNavigationType::FormResubmitted : WebViewNavigationType::Reload,
        _current->html, 0});
}

void WebView::goBack()
{
    if (_backList.empty())
        return;
    const auto& entry = *_backList.back();
    // The lists are left alone here; record moves the entries once the load begins, so a refusal
    // by the delegate leaves the history as it was.
    navigate(Navigation {entry.request, WebViewNavigationType::BackForward, entry.html, -1});
}

void WebView::goForward()
{
    if (_forwardList.empty())
        return;
    const auto& entry = *_forwardList.back();
    navigate(Navigation {entry.request, WebViewNavigationType::BackForward, entry.html, +1});
}

void WebView::navigateTo(URLRequest request, WebViewNavigationType type)
{
    navigate(Navigation {std::move(request), type, std::nullopt, 0});
}

void WebView::navigate(Navigation navigation)
{
    attachScrollView();
    if (_refreshTimer)
        _refreshTimer->invalidate();
    // Numbered at once but decided on a later turn. Of two calls in one turn, say with numbers 5
    // and 6, the first finds 6 in _generation when its turn comes and does nothing. The running
    // load and a waiting refresh end here, before the delegate is asked.
    const uint64_t generation = ++_generation;
    cancelRunningLoad();
    auto weak = std::weak_ptr<WebView>(std::static_pointer_cast<WebView>(shared_from_this()));
    foundation::RunLoop::main().perform([weak, generation, navigation = std::move(navigation)] {
        if (auto self = weak.lock())
            self->decide(generation, navigation);
    });
}

// A load that had started ends with the cancellation error, told on a later turn.
void WebView::cancelRunningLoad()
{
    stopTransfers();
    if (!_loading)
        return;
    // Cleared before the error is queued, so that a further stop or navigation does not report the
    // same load again.
    _loading = false;
    auto weak = std::weak_ptr<WebView>(std::static_pointer_cast<WebView>(shared_from_this()));
    foundation::RunLoop::main().perform([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->delegate())
            delegate->didFailLoadWithError(*self, net::cancelledError());
    });
}

void WebView::stopTransfers()
{
    // The handlers go before the transfer is let go, so a cancelled transfer does not come back as
    // a failure of the page.
    if (_mainTransfer)
        _mainTransfer->clearHandlersAndCancel();
    _mainTransfer.reset();
    for (auto& transfer : _stylesheetTransfers)
        transfer->clearHandlersAndCancel();
    _stylesheetTransfers.clear();
    _pendingStylesheets = 0;
}

bool WebView::offer(const URLRequest& request, WebViewNavigationType type)
{
    auto delegate = this->delegate();
    // Without a delegate every load is allowed.
    return !delegate || delegate->shouldStartLoadWithRequest(*this, request, type);
}

void WebView::decide(uint64_t generation, const Navigation& navigation)
{
    // Another navigation or stopLoading came between the request and this turn.
    if (generation != _generation)
        return;
    // Keeps this view alive through a delegate that lets go of it while answering.
    auto self = shared_from_this();
    foundation::RunLoop::main().keepAliveUntilEndOfTurn(self);
    // A refusal at this point is silent: nothing has been recorded or started, so the page shown
    // stays and no error is told.
    const bool allowed = offer(navigation.request, navigation.type);
    // A delegate that started another load from inside its answer replaced this one.
    if (generation != _generation || !allowed)
        return;
    begin(generation, navigation);
}

void WebView::begin(uint64_t generation, const Navigation& navigation)
{
    // Set before the delegate hears of the start, so that a stop from inside that call counts as
    // cancelling a running load.
    _loading = true;
    _request = navigation.request;
    _fieldEditor->endEditing();
    // The history takes the request as it was first made. Redirects later change _request but not
    // this entry, so reload starts again from the original address.
    record(navigation);
    if (auto delegate = this->delegate())
        delegate->webViewDidStartLoad(*this);
    // The delegate may have stopped this load or begun another while being told.
    if (generation != _generation)
        return;
    if (navigation.html) {
        const auto& url = navigation.request.URL();
        // With about:blank the document gets no URL, so its relative references have no base
        // unless the page names an absolute one itself.
        documentArrived(generation, *navigation.html, url && !isAboutBlank(*url) ? url : std::nullopt);
        return;
    }
    fetch(generation, navigation.request, 0);
}

void WebView::record(const Navigation& navigation)
{
    auto entry = std::make_shared<HistoryEntry>(HistoryEntry {navigation.request, navigation.html});
    // The nearest entry is at the end of each list. With A behind and B current, going back leaves
    // B ahead and makes A current; a link from A to C then puts A behind and clears what was
    // ahead. A reload only replaces the current entry.
    if (navigation.historyStep < 0 && !_backList.empty()) {
        if (_current)
            _forwardList.push_back(_current);
        _backList.pop_back();
    } else if (navigation.historyStep > 0 && !_forwardList.empty()) {
        if (_current)
            _backList.push_back(_current);
        _forwardList.pop_back();
    } else if (navigation.type != WebViewNavigationType::Reload && navigation.type != WebViewNavigationType::FormResubmitted) {
        if (_current)
            _backList.push_back(_current);
        _forwardList.clear();
    }
    _current = std::move(entry);
}

void WebView::fetch(uint64_t generation, URLRequest request, int hops)
{
    const auto& url = request.URL();
    // Tested before the scheme, because about:blank would otherwise fail as unsupported; it needs
    // no transfer.
    if (url && isAboutBlank(*url)) {
        documentArrived(generation, "", std::nullopt);
        return;
    }
    if (!url || !isWebScheme(*url)) {
        fail(generation, webError(WebViewErrorCode::UnsupportedURL, "unsupported URL"));
        return;
    }
    auto transfer = net::HTTPRequest::requestWithURL(*url);
    transfer->setRequestMethod(request.HTTPMethod());
    for (const auto& [name, value] : request.allHTTPHeaderFields().fields())
        transfer->addRequestHeader(name, value);
    if (!request.bodyToSend().empty())
        transfer->setPostBody(request.bodyToSend());
    // Redirects come back to received as ordinary responses, which lets the delegate judge each
    // hop.
    transfer->setShouldFollowRedirects(false);
    transfer->setShouldHandleCookies(request.HTTPShouldHandleCookies());
    transfer->setTimeOutSeconds(request.timeoutInterval());
    auto weak = std::weak_ptr<WebView>(std::static_pointer_cast<WebView>(shared_from_this()));
    // The request is copied into the handler because a redirect builds the next request from it.
    transfer->setCompletionHandler([weak, generation, request, hops](const net::Response& response) {
        if (auto self = weak.lock(); self && generation == self->_generation)
            self->received(generation, request, hops, response);
    });
    transfer->setFailureHandler([weak, generation](const foundation::Error& error) {
        if (auto self = weak.lock(); self && generation == self->_generation)
            self->fail(generation, error);
    });
    _mainTransfer = transfer;
    transfer->startAsynchronous();
}

void WebView::received(uint64_t generation, const URLRequest& request, int hops, const net::Response& response)
{
    _mainTransfer.reset();
    const int status = response.statusCode();
    const auto location = response.headers().value("Location");
    // 304 is not a redirect. A 3xx answer without a Location goes on below and its body is shown,
    // as are the bodies of error answers such as 404.
    if (status >= 300 && status < 400 && status != 304 && location) {
        if (hops >= maximumRedirects) {
            fail(generation, net::makeError(net::ErrorCode::TooManyRedirects,
                "The request failed because it redirected too many times"));
            return;
        }
        // Each hop is offered as a load of its own, as phones do for server redirects.
        URLRequest next = request;
        // A relative Location is resolved against the address that answered. One that gives no URL
        // leaves the request without one, and fetch then fails it as unsupported.
        next.setURL(foundation::URL::URLWithString(*location, response.url()));
        // After a 301, 302 or 303 a POST goes on as a GET without its body; 307 and 308 repeat the
        // method and body.
        if (request.HTTPMethod() == "POST" && status != 307 && status != 308) {
            next.setHTTPMethod("GET");
            next.setHTTPBody("");
            next.setHTTPBodyStream(nullptr);
        }
        const bool allowed = offer(next, WebViewNavigationType::Other);
        // Must come before the refusal is handled: if the delegate started another load while
        // answering, this one has no say any more.
        if (generation != _generation)
            return;
        if (!allowed) {
            // Unlike a refusal in decide, this one comes after the delegate was told of the start,
            // so the load has to end with an error.
            fail(generation, webError(WebViewErrorCode::FrameLoadInterrupted, "Frame load interrupted"));
            return;
        }
        _request = next;
        fetch(generation, std::move(next), hops + 1);
        return;
    }
    const auto contentType = lowercased(response.headers().value("Content-Type").value_or(""));
    std::string body = response.body();
    // Compares only the beginning, so "text/plain; charset=utf-8" counts as well.
    if (contentType.rfind("text/plain", 0) == 0)
        body = plainTextPage(body);
    documentArrived(generation, std::move(body), response.url());
}

void WebView::documentArrived(uint64_t generation, std::string html, std::optional<foundation::URL> url)
{
    // Kept apart from _document until finish, so the page shown stays usable while the style
    // sheets load.
    _arrivingDocument = std::make_unique<HTMLDocument>(HTMLDocument::parse(html));
    _arrivingURL = std::move(url);
    fetchStylesheets(generation);
}

// The address that relative references start from. The page's base element counts only if it gives
// an absolute URL, itself taken relative to the page's address; otherwise the page's address
// serves.
static std::optional<foundation::URL> baseOf(const HTMLDocument& document, const std::optional<foundation::URL>& url)
{
    if (document.baseHref()) {
        auto base = url ? foundation::URL::URLWithString(*document.baseHref(), *url)
                        : foundation::URL::URLWithString(*document.baseHref());
        if (base && base->isAbsolute())
            return base;
    }
    return url;
}

void WebView::fetchStylesheets(uint64_t generation)
{
    _stylesheets.clear();
    // Worked out from the arriving document, since _baseURL still belongs to the page shown.
    const auto base = baseOf(*_arrivingDocument, _arrivingURL);
    std::set<std::string> asked;
    for (const auto& href : _arrivingDocument->stylesheetHrefs()) {
        if (asked.size() >= maximumStylesheets)
            break;
        auto url = base ? foundation::URL::URLWithString(href, *base) : foundation::URL::URLWithString(href);
        // The insert comes last, so only usable addresses count towards the limit of eight, and a
        // sheet linked twice is fetched once.
        if (!url || !isWebScheme(*url) || !asked.insert(href).second)
            continue;
        auto transfer = net::HTTPRequest::requestWithURL(*url);
        auto weak = std::weak_ptr<WebView>(std::static_pointer_cast<WebView>(shared_from_this()));
        // Shared by success and failure. A sheet that fails still counts down, since the page
        // waits for the count to reach zero and would otherwise not be shown.
        auto done = [weak, generation, href](const std::string* text) {
            auto self = weak.lock();
            if (!self || generation != self->_generation || self->_pendingStylesheets == 0)
                return;
            if (text && text->size() <= maximumStylesheetBytes)
                self->_stylesheets[href] = *text;
            if (--self->_pendingStylesheets == 0)
                self->finish(generation);
        };
        transfer->setCompletionHandler([done](const net::Response& response) {
            const bool ok = response.statusCode() >= 200 && response.statusCode() < 300;
            done(ok ? &response.body() : nullptr);
        });
        transfer->setFailureHandler([done](const foundation::Error&) { done(nullptr); });
        _stylesheetTransfers.push_back(transfer);
        ++_pendingStylesheets;
    }
    if (_pendingStylesheets == 0) {
        finish(generation);
        return;
    }
    // Started only after all have been counted, so that an early answer cannot bring the count to
    // zero while sheets are still being added.
    for (auto& transfer : _stylesheetTransfers)
        transfer->startAsynchronous();
}

void WebView::finish(uint64_t generation)
{
    _stylesheetTransfers.clear();
    // The pictures still on their way belong to the page being replaced.
    if (_images)
        _images->cancel();
    _document = std::move(_arrivingDocument);
    _documentURL = std::move(_arrivingURL);
    _baseURL = baseOf(*_document, _documentURL);
    // A field tapped while this page was loading belonged to the page it replaces.
    _fieldEditor->endEditing();
    // One value per text field, by the document's index. Typing changes these, and submitForm
    // reads them.
    _textFieldValues.clear();
    for (const auto& field : _document->textFields())
        _textFieldValues.push_back(field.initialValue);
    auto weak = std::weak_ptr<WebView>(std::static_pointer_cast<WebView>(shared_from_this()));
    // The callback lays the page out again, so that pictures find their place after the page is
    // first shown.
    _images = std::make_shared<WebViewImages>([weak] {
        if (auto self = weak.lock())
            self->layoutPage();
    });
    _layout = std::make_shared<PageLayout>(*_document, _baseURL, std::move(_stylesheets), _images);
    // The map was moved from, which leaves its content unspecified; clearing makes it empty for
    // certain.
    _stylesheets.clear();
    layoutPage();
    // Goes to the top before the anchor is looked for. The layout above must come first, as
    // scrollToAnchor needs drawn boxes and the content size.
    _scrollView->setContentOffset(gfx::Point());
    if (_documentURL && _documentURL->fragment())
        scrollToAnchor(*_documentURL->fragment());
    // Cleared before the delegate is told, so that a load it starts from there does not report
    // this finished one as cancelled.
    _loading = false;
    // Scheduled before the delegate is told, because a navigation it starts then also stops the
    // refresh.
    scheduleRefresh();
    if (auto delegate = this->delegate(); delegate && generation == _generation)
        delegate->webViewDidFinishLoad(*this);
}

void WebView::fail(uint64_t generation, const foundation::Error& error)
{
    stopTransfers();
    // Only the arriving page is dropped; the document shown before stays. The history entry made
    // in begin stays too, so reload tries the failed request again.
    _arrivingDocument.reset();
    _loading = false;
    if (auto delegate = this->delegate(); delegate && generation == _generation)
        delegate->didFailLoadWithError(*this, error);
}

// A meta refresh navigates once its delay has passed, as a load of type other.
void WebView::scheduleRefresh()
{
    if (!_document || !_document->metaRefresh())
        return;
    const auto& refresh = *_document->metaRefresh();
    // A refresh that names no address loads the page's own again; a page without one then has
    // nothing to refresh.
    auto target = refresh.url.empty() ? _documentURL : resolve(refresh.url);
    if (!target)
        return;
    auto weak = std::weak_ptr<WebView>(std::static_pointer_cast<WebView>(shared_from_this()));
    // A negative delay counts as zero. navigate stops this timer, so it does not fire for a page
    // that is being left.
    _refreshTimer = foundation::Timer::scheduledTimer(std::max(0.0, refresh.delay), false, [weak, target](foundation::Timer&) {
        if (auto self = weak.lock())
            self->navigateTo(URLRequest(target), WebViewNavigationType::Other);
    });
}

// ---- The page ----

void WebView::layoutPage()
{
    if (!_layout)
        return;
    const gfx::Size viewSize = bounds().size;
    double layoutWidth = viewSize.width;
    if (_scalesPageToFit) {
        const auto& viewport = _document ? _document->viewport() : std::nullopt;
        // A viewport that yields no width falls back to the default, as does a page without a
        // viewport. Without scaling to fit, the view's own width is used and the scale is 1.
        layoutWidth = viewport ? viewportWidth(*viewport, viewSize.width).value_or(defaultViewportWidth) : defaultViewportWidth;
    }
    // Keeps the division below valid while the view has no width yet.
    layoutWidth = std::max(layoutWidth, 1.0);
    // For a view of 320 by 480 and a layout width of 640 the scale is 0.5: the page is laid out
    // for 640 by 960, and a page 2000 high gives content 1000 high.
    _scale = viewSize.width > 0 ? viewSize.width / layoutWidth : 1;
    const gfx::Size page = _layout->layout(gfx::Size {layoutWidth, viewSize.height / _scale});
    const gfx::Size content {page.width * _scale, page.height * _scale};
    // Remembered so that layoutSubviews can tell a new width from one already laid out.
    _laidOutWidth = viewSize.width;
    // At least as tall as the view, so that a tap below a short page still reaches it
    // (and ends the editing of a field).
    _pageView->setFrame(gfx::Rect(0, 0, content.width, std::max(content.height, viewSize.height)));
    _pageView->setLayout(_layout, _scale);
    _scrollView->setContentSize(content);
    _topShadow->setFrame(gfx::Rect(0, -shadowHeight, content.width, shadowHeight));
    _bottomShadow->setFrame(gfx::Rect(0, content.height, content.width, shadowHeight));
}

// Runs no script: it recognises the one expression document.title, also with semicolons or blanks
// after it, and answers nothing for the rest.
std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) const
{
    std::string trimmed = collapseBlanks(script);
    while (!trimmed.empty() && (trimmed.back() == ';' || trimmed.back() == ' '))
        trimmed.pop_back();
    if (trimmed == "document.title" && _document)
        return _document->title();
    return "";
}

// Makes an absolute URL of a reference in the page shown, against its base. A result that is still
// relative counts as none, and the callers then do nothing.
std::optional<foundation::URL> WebView::resolve(const std::string& reference) const
{
    const std::string trimmed = collapseBlanks(reference);
    auto url = _baseURL ? foundation::URL::URLWithString(trimmed, *_baseURL) : foundation::URL::URLWithString(trimmed);
    if (!url || !url->isAbsolute())
        return std::nullopt;
    return url;
}

void WebView::pageTapped()
{
    if (!_layout)
        return;
    const gfx::Point point = _linkTap->locationInView(_pageView.get());
    // Back to page coordinates: a tap at 100, 50 at scale 0.5 is at 200, 100 on the page.
    const auto activation = _layout->activationAt(gfx::Point {point.x / _scale, point.y / _scale});
    // A text field comes first and returns early, so moving to a field does not pass through the
    // endEditing below, which ends editing for any other tap.
    if (activation.textField) {
        editTextField(*activation.textField);
        return;
    }
    _fieldEditor->endEditing();
    if (activation.link)
        activateLink(*activation.link);
    else if (activation.form)
        submitForm(*activation.form);
}

void WebView::activateLink(size_t index)
{
    if (!_document || index >= _document->links().size())
        return;
    const std::string href = collapseBlanks(_document->links()[index].href);
    // No script runs here: such links do nothing.
    if (lowercased(href.substr(0, 11)) == "javascript:")
        return;
    auto url = resolve(href);
    if (!url)
        return;
    // A fragment of the page shown moves to its anchor; nothing loads.
    const std::string here = _documentURL ? _documentURL->absoluteString() : std::string("about:blank");
    // With "page#a" shown, a link to "#b" matches once both fragments are cut off and only
    // scrolls. A link to the same page without a fragment loads it again, and so does "#b" when a
    // base element points to another address.
    if (url->fragment() && withoutFragment(url->absoluteString()) == withoutFragment(here)) {
        scrollToAnchor(*url->fragment());
        return;
    }
    navigateTo(URLRequest(url), WebViewNavigationType::LinkClicked);
}

void WebView::submitForm(size_t index)
{
    if (!_document || index >= _document->forms().size())
        return;
    const HTMLForm& form = _document->forms()[index];
    // An empty action means the page's own address, not its base; the base serves only when the
    // page has no address.
    auto action = form.action.empty() ? (_documentURL ? _documentURL : _baseURL) : resolve(form.action);
    if (!action)
        return;
    std::string encoded;
    for (const auto& field : form.fields) {
        if (!encoded.empty())
            encoded += '&';
        // Text fields send what has been typed; other fields keep the value from the document.
        // Fields q with "cat" and n with "1" give "q=cat&n=1".
        const bool typed = field.textField && *field.textField < _textFieldValues.size();
        encoded += foundation::escapeFormValue(field.name) + '='
            + foundation::escapeFormValue(typed ? _textFieldValues[*field.textField] : field.value);
    }
    URLRequest request;
    if (form.method == "POST") {
        request.setURL(action);
        request.setHTTPMethod("POST");
        request.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
        request.setHTTPBody(encoded);
    } else {
        // The form's fields replace an old query and fragment: "find?x=1#top" becomes
        // "find?q=cat&n=1".
        const std::string address = action->absoluteString().substr(0, action->absoluteString().find_first_of("?#"));
        request.setURL(foundation::URL::URLWithString(address + "?" + encoded));
    }
    navigateTo(request, WebViewNavigationType::FormSubmitted);
}

void WebView::editTextField(size_t index)
{
    if (!_document || index >= _document->textFields().size() || index >= _textFieldValues.size())
        return;
    const HTMLTextField& field = _document->textFields()[index];
    auto weak = std::weak_ptr<WebView>(std::static_pointer_cast<WebView>(shared_from_this()));
    FieldEditor::Handlers handlers;
    // The handlers hold only the field's index. It stays right because finish ends the editing
    // before it replaces the values.
    handlers.changed = [weak, index](const std::string& text) {
        if (auto self = weak.lock())
            self->textFieldChanged(index, text);
    };
    // Return in a single-line field submits its form as its submit control would.
    if (const auto form = field.form; form && !field.multiline) {
        handlers.returned = [weak, form] {
            if (auto self = weak.lock())
                self->submitForm(*form);
        };
    }
    // Starts from the current value, so text typed earlier is still there when the reader returns
    // to the field.
    _fieldEditor->beginEditing(_textFieldValues[index], field.multiline, std::move(handlers));
}

void WebView::textFieldChanged(size_t index, const std::string& text)
{
    if (!_document || !_layout || index >= _textFieldValues.size())
        return;
    // The text itself is kept for submitForm, while the layout gets what shownFieldText makes of
    // it for a secure field.
    _textFieldValues[index] = text;
    const HTMLTextField& field = _document->textFields()[index];
    // New text is placed only by the next layout, hence the call; a field that is not drawn needs
    // none.
    if (_layout->setTextFieldText(index, shownFieldText(text, field.secure), !field.multiline))
        layoutPage();
}

// Frames are not drawn; their loads are offered to the delegate all the same, as type other.
void WebView::offerFrame(size_t index)
{
    if (!_document || index >= _document->frameSources().size())
        return;
    auto url = resolve(_document->frameSources()[index]);
    if (!url)
        return;
    auto weak = std::weak_ptr<WebView>(std::static_pointer_cast<WebView>(shared_from_this()));
    foundation::RunLoop::main().perform([weak, request = URLRequest(url)] {
        // The answer is dropped, because nothing is loaded for a frame either way.
        if (auto self = weak.lock())
            self->offer(request, WebViewNavigationType::Other);
    });
}

void WebView::scrollToAnchor(const std::string& name)
{
    if (!_layout)
        return;
    // Fragments may be percent-encoded while ids are written plainly; text that cannot be decoded
    // is looked up as it stands.
    const auto decoded = foundation::percentDecode(name).value_or(name);
    const auto rect = _layout->anchorRect(decoded);
    // An unknown name leaves the page where it is, while an empty one goes to the top.
    if (!rect && !name.empty())
        return;
    const double top = rect ? rect->origin.y * _scale : 0;
    // Stops at the end of the page: with content 1000 high in a view of 480 the limit is 520, so
    // an anchor at page position 1200 and scale 0.5 scrolls to 520, not 600.
    const double maximum = std::max(0.0, _scrollView->contentSize().height - _scrollView->bounds().size.height);
    _scrollView->setContentOffset(gfx::Point {_scrollView->contentOffset().x, std::min(top, maximum)});
}

} // namespace web
