/*
 * Shows one web page above a toolbar with a close button and the page's title. The layout builder
 * creates the views and hands them to the controller, viewDidLoad starts the load and adds a
 * loader, and setupViews sizes both. The web view's callbacks then decide on link taps, remove the
 * loader and fill in the title. Going off screen detaches the web view, so the methods that touch
 * it check for null first.
 */
#include "screens/WebController.h"

#include "core/KestravaManager.h"
#include "kit/ZNLoaderView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/net/ErrorCode.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toolbar.h"
#include "service/SVWebView.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr double loaderWidth = 200;
constexpr double loaderHeight = 60;

// The page above a toolbar holding the close control and the title.
std::shared_ptr<ui::View> buildLayout(ui::LayoutBuilder& layout)
{
    // The frames start from the full screen and the resizing masks adapt them later. On a 320 by
    // 480 screen with a bar 44 high, the web view would be 436 high, the bar would start at 436
    // and the title would be 220 wide.
    const gfx::Rect bounds = ui::Screen::main().bounds();
    auto view = layout.add(std::make_shared<ui::View>(bounds));
    view->setBackgroundColor(gfx::Color::white());
    view->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);

    const double barHeight = ui::Toolbar::height;
    auto webView = layout.add(std::make_shared<SVWebView>(gfx::Rect(0, 0, bounds.size.width, bounds.size.height - barHeight)));
    webView->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    view->addSubview(webView);

    auto toolbar = layout.add(std::make_shared<ui::Toolbar>(gfx::Rect(0, bounds.size.height - barHeight, bounds.size.width, barHeight)));
    toolbar->setBarStyle(ui::BarStyle::Black);
    toolbar->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleTopMargin);
    auto title = layout.add(std::make_shared<ui::Label>(gfx::Rect(0, 0, bounds.size.width - 100, barHeight)));
    title->setBackgroundColor(std::nullopt);
    title->setTextColor(gfx::Color::white());
    title->setFont(gfx::Font::boldSystemFont(14));
    title->setLineBreakMode(gfx::LineBreakMode::TruncateTail);

    auto owner = layout.ownerAs<WebController>();
    // The button's action holds the controller weakly, because the controller keeps the toolbar
    // and a strong capture would make the two keep each other alive.
    std::weak_ptr<WebController> weakOwner = owner;
    auto close = ui::BarButtonItem::withTitle(foundation::Bundle::main().localizedString("Close"),
        ui::BarButtonItemStyle::Bordered, [weakOwner](ui::BarButtonItem& item) {
            if (auto controller = weakOwner.lock())
                controller->closeController(&item);
        });
    toolbar->setItems({close, ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::FlexibleSpace),
        ui::BarButtonItem::withCustomView(title), ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::FlexibleSpace)});
    view->addSubview(toolbar);

    if (owner) {
        owner->setWebView(webView);
        owner->setToolbar(toolbar);
        owner->setTitleLabel(title);
    }
    return view;
}

// Both names use the same builder. SettingsController::about picks one of them by device, so the
// strings there must stay equal to these.
const ui::LayoutRegistration iPhoneLayout("WebController_iPhone", buildLayout);
const ui::LayoutRegistration iPadLayout("WebController_iPad", buildLayout);

std::string lowercased(std::string text)
{
    // The parameter is an unsigned char because std::tolower is undefined for negative values
    // other than EOF, which a plain char above 127 can become.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Makes an implied port comparable with a written one: https without a port and https with :443
// both give 443. Other schemes without a port give no value, and two such results compare equal.
std::optional<int> effectivePort(const foundation::URL& url)
{
    if (url.port())
        return url.port();
    const std::string scheme = lowercased(url.scheme());
    if (scheme == "http")
        return 80;
    if (scheme == "https")
        return 443;
    return std::nullopt;
}

} // namespace

WebController::WebController(std::string nibName, std::shared_ptr<foundation::Bundle> bundle)
    : ui::ViewController(std::move(nibName), std::move(bundle))
{
}

WebController::~WebController()
{
    // The pointer is already null if viewWillDisappear ran; this covers a controller destroyed
    // without that call.
    if (_webView)
        _webView->setDelegate({});
}

void WebController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    if (_webView)
        _webView->setOpaque(true);
    web::URLRequest request(_url);
    foundation::log("WebController: {}", _url ? _url->absoluteString() : std::string("(null)"));

    // Created with an empty frame, since setupViews gives it its size and place when the view is
    // about to appear.
    _loaderView = std::make_shared<ZNLoaderView>(gfx::Rect());
    _loaderView->setLoaderType(ZNLoaderTypeDots);
    _loaderView->setLoaderColor(gfx::Color(0.2, 0.2, 0.2, 1));
    view()->addSubview(_loaderView);
    _loaderView->startAnimating();

    if (!_webView)
        return;
    // Being the marking web view, it adds the service's flag before the page loads.
    _webView->loadRequest(request);
    _webView->setScalesPageToFit(true);
    _webView->setDelegate(std::dynamic_pointer_cast<WebController>(shared_from_this()));
}

void WebController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    setupViews();
}

// Can be called repeatedly, because it derives the frames from the current view size and skips a
// web view or loader that is gone. In a 320 by 480 view the loader lands at x = (320 - 200) / 2 =
// 60 and y = (480 - 60) / 2 = 210.
void WebController::setupViews()
{
    const gfx::Rect bounds = view()->bounds();
    if (_webView) {
        const gfx::Rect frame = _webView->frame();
        const double toolbarHeight = _toolbar ? _toolbar->bounds().size.height : 0;
        _webView->setFrame(gfx::Rect(frame.origin.x, frame.origin.y, bounds.size.width, bounds.size.height - toolbarHeight));
    }
    if (_loaderView) {
        const gfx::Size size = view()->frame().size;
        _loaderView->setFrame(gfx::Rect((size.width - loaderWidth) / 2, (size.height - loaderHeight) / 2, loaderWidth, loaderHeight));
    }
}

bool WebController::shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation)
{
    // The orientation query doubles as a layout trigger, using the bounds the view has at that
    // moment.
    setupViews();
    return true;
}

void WebController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    ui::Application::shared().setNetworkActivityIndicatorVisible(false);
    // The delegate is cleared before the reference is dropped, so a load still running no longer
    // reports to this controller. The network indicator is switched off above because the callback
    // for the end of that load will not come.
    if (_webView)
        _webView->setDelegate({});
    _webView.reset();
}

void WebController::closeController(ui::LayoutObject*)
{
    std::weak_ptr<WebController> weak = std::dynamic_pointer_cast<WebController>(shared_from_this());
    // Held weakly, so a pending dismissal does not keep the page alive; the closed block runs only
    // if the controller still exists and a block was set.
    auto closed = [weak] {
        auto self = weak.lock();
        if (self && self->_closed_block)
            self->_closed_block();
    };
    // A page standing as a panel of the iPad root is not presented: nothing is dismissed,
    // and the closed block lets its owner take it away.
    if (!presentingViewController()) {
        closed();
        return;
    }
    dismissViewControllerAnimated(true, closed);
}

// The root URL's path (a trailing slash, a folder) does not make its links foreign; hosts
// and schemes are compared as URLs compare them, without case, and a URL without a host
// belongs to no site.
bool WebController::isSiteURL(const foundation::URL& url)
{
    // Without a configured base URL no address counts as the site's, and
    // shouldStartLoadWithRequest then lets links load unchanged.
    const auto root = KestravaManager::baseURL();
    if (!root || root->host().empty() || url.host().empty())
        return false;
    return lowercased(url.scheme()) == lowercased(root->scheme()) && lowercased(url.host()) == lowercased(root->host())
        && effectivePort(url) == effectivePort(*root);
}

bool WebController::shouldStartLoadWithRequest(web::WebView& webView, const web::URLRequest& request,
    web::WebViewNavigationType navigationType)
{
    // Programmatic loads, redirects, frames and scripts: among them the flagged loads this
    // page sends itself, so nothing here can loop.
    if (navigationType == web::WebViewNavigationType::Other)
        return true;
    // A request without a URL, or one whose address is the same with the flag added, goes ahead as
    // it is.
    const auto& url = request.URL();
    const auto flagged = url ? SVWebView::addSarventoToURL(*url) : std::nullopt;
    if (!flagged || flagged->absoluteString() == url->absoluteString())
        return true;
    // A link within the site is cancelled and sent again through the web view, which adds the flag
    // itself; that is why the unflagged request is passed. Foreign links continue without the
    // flag.
    if (isSiteURL(*flagged)) {
        webView.loadRequest(request);
        return false;
    }
    return true;
}

void WebController::webViewDidFinishLoad(web::WebView& webView)
{
    if (auto loader = _loaderView) {
        loader->stopAnimating();
        std::weak_ptr<WebController> weak = std::dynamic_pointer_cast<WebController>(shared_from_this());
        // The loader stays in _loaderView until the fade ends, so setupViews can still place it.
        // The comparison makes sure that the callback clears only the loader that has faded, not
        // another one put in its place.
        loader->fadeOutAndRemove(0.5, [weak](ZNLoaderView& faded) {
            if (auto self = weak.lock(); self && self->_loaderView.get() == &faded)
                self->_loaderView.reset();
        });
    }
    if (_titleLabel)
        _titleLabel->setText(webView.stringByEvaluatingJavaScriptFromString("document.title"));
}

// A failed load ends the loader too (a page replaced by another fails with the
// cancellation and keeps it); the title stays as it was.
void WebController::didFailLoadWithError(web::WebView&, const foundation::Error& error)
{
    if (net::hasCode(error, net::ErrorCode::Cancelled))
        return;
    removeLoader();
}

// Takes the loader away at once, without the fade of a successful load. A second call finds the
// pointer empty and returns.
void WebController::removeLoader()
{
    if (!_loaderView)
        return;
    _loaderView->stopAnimating();
    _loaderView->removeFromSuperview();
    _loaderView.reset();
}
