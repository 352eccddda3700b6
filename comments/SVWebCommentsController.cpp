/*
 * Shows an article's comments in a web view under a toolbar and picks their source once, when the
 * view loads. The layout builder creates the views and hands them to the controller, which then
 * loads either a remote Disqus address or a Facebook page assembled in memory. Later navigations
 * pass through the delegate method, which swaps the Facebook login's success page for a freshly
 * built comments page. The article therefore has to be set before the view loads, while the two
 * load methods can be called again at any time after that.
 */
#include "comments/SVWebCommentsController.h"

#include "comments/SVCommentsBar.h"
#include "comments/SVWebViewShadows.h"
#include "core/KestravaManager.h"
#include "kit/KRBarTheme.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toolbar.h"
#include "platform/web/WebView.h"
#include "store/Article.h"

namespace {

constexpr const char* defaultFacebookMobileHost = "m.facebook.com";

// The bar with the close item over the page.
std::shared_ptr<ui::View> buildLayout(ui::LayoutBuilder& layout)
{
    const gfx::Rect bounds = ui::Screen::main().bounds();
    auto view = layout.add(std::make_shared<ui::View>(gfx::Rect(0, 0, bounds.size.width, bounds.size.height)));
    view->setBackgroundColor(gfx::Color::white());
    view->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);

    // The close handler holds the controller weakly: the controller owns the view, the view holds
    // the bar, and a strong capture would close that circle and keep all of them alive.
    auto owner = layout.ownerAs<SVWebCommentsController>();
    std::weak_ptr<SVWebCommentsController> weakOwner = owner;
    auto bar = SVCommentsBar::make(layout, bounds.size.width, [weakOwner](ui::BarButtonItem& item) {
        if (auto controller = weakOwner.lock())
            controller->closeController(&item);
    });
    view->addSubview(bar.toolbar);

    // The page takes the height the bar leaves: with a 480 point screen and a 44 point bar it
    // starts at 44 and is 436 high.
    const double barHeight = ui::Toolbar::height;
    auto webView = layout.add(std::make_shared<web::WebView>(
        gfx::Rect(0, barHeight, bounds.size.width, bounds.size.height - barHeight)));
    webView->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    view->addSubview(webView);

    // A layout built without a controller of this type still gives a complete view, just with no
    // outlets or delegate.
    if (owner) {
        owner->setWebView(webView);
        owner->setTitleLabel(bar.title);
        webView->setDelegate(owner);
    }
    return view;
}

// Both names share one builder, which sizes itself from the screen.
const ui::LayoutRegistration iPhoneLayout("SVWebCommentsController", buildLayout);
const ui::LayoutRegistration iPadLayout("SVWebCommentsController_iPad", buildLayout);

} // namespace

SVWebCommentsController::SVWebCommentsController(std::string nibName, std::shared_ptr<foundation::Bundle> bundle)
    : ui::ViewController(std::move(nibName), std::move(bundle))
{
}

SVWebCommentsController::~SVWebCommentsController()
{
    // The view tree also holds the web view, so it can outlive the controller and must not keep
    // reporting to it.
    if (_webView)
        _webView->setDelegate({});
}

void SVWebCommentsController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    if (_webView)
        SVRemoveShadowsOfWebView(*_webView);
    // Disqus wins when both systems are set up. With neither, the web view stays blank under its
    // title.
    if (KestravaManager::disqusEnable())
        loadDisqusComments();
    else if (!KestravaManager::kestravaFacebookComments().isNull())
        loadFacebookComments();
    if (_titleLabel) {
        _titleLabel->setText(foundation::Bundle::main().localizedString("Comments"));
        _titleLabel->setTextColor(KRBarTheme::titleColor());
    }
}

bool SVWebCommentsController::shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation)
{
    return orientation == foundation::InterfaceOrientation::Portrait;
}

void SVWebCommentsController::closeController(ui::LayoutObject*)
{
    if (foundation::DeviceProfile::current().isPad())
        return;
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void SVWebCommentsController::loadDisqusComments()
{
    if (!_webView || !_article)
        return;
    // An article without a post ID is still requested, with an empty ID.
    _webView->loadRequest(web::URLRequest(KestravaManager::disqusURLForPostID(_article->postID().value_or(""))));
}

// The article's tag is made by the article itself, its address escaped for the attribute
// it stands in.
std::optional<std::string> SVWebCommentsController::facebookCommentsPage(const Article* article)
{
    // The resource has to leave its body and html elements open, since the closing tags are
    // appended below. Without an article the page is built all the same, just without a comments
    // tag.
    auto page = foundation::Bundle::main().textOfResource("FacebookComments", "html");
    if (!page)
        return std::nullopt;
    if (article)
        *page += article->facebookCommentsTag();
    *page += "</body></html>";
    return page;
}

void SVWebCommentsController::loadFacebookComments()
{
    auto page = facebookCommentsPage(_article.get());
    // The base URL is what relative addresses in the page resolve against, as the HTML comes from
    // memory and has no address of its own.
    if (page && _webView)
        _webView->loadHTMLString(std::move(*page), KestravaManager::baseURL());
}

std::string SVWebCommentsController::facebookLoginSuccessPrefix()
{
    const auto host = foundation::Settings::stringForKey("FacebookMobileHost").value_or(defaultFacebookMobileHost);
    return "https://" + host + "/plugins/login_success.php?";
}

bool SVWebCommentsController::shouldStartLoadWithRequest(web::WebView&, const web::URLRequest& request,
    web::WebViewNavigationType)
{
    if (!KestravaManager::kestravaFacebookCommentsEnable())
        return true;
    // The prefix ends in "?", so the success address matches only with a query behind it; any
    // other address loads normally.
    if (!request.URLString().starts_with(facebookLoginSuccessPrefix()))
        return true;
    // Returning false cancels the move to the success page, and the rebuilt comments page loads in
    // its place.
    loadFacebookComments();
    return false;
}
