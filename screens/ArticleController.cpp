/*
 * Shows an article as HTML in a web view, with comments, favourite and share buttons and an
 * optional ad view at the top. On a phone, three web views form a sliding window over the article
 * list inside a paging scroll view; a tablet has a single web view, a bottom bar and a comments
 * panel that rises from below. viewDidLoad builds the views and then runs setupViews, the layout
 * pass that rotation, keyboard and comments code come back to, so it has to bear repeated calls.
 * Scrolling runs loadTempArticles, which turns the window and makes the article on screen the
 * current one. Blocks handed to animations, notifications and banners hold the screen weakly, so a
 * late one finds nothing and returns.
 */
#include "screens/ArticleController.h"

#include "comments/SVCommentsController.h"
#include "comments/SVWebCommentsController.h"
#include "core/KestravaManager.h"
#include "kit/SVWelcomeScreen.h"
#include "kit/ZNLoaderView.h"
#include "kit/ZNPopoverArrowDirection.h"
#include "kit/ZNTableView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringCase.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/web/WebView.h"
#include "screens/FirstViewController.h"
#include "screens/MainController.h"
#include "screens/ShareListController.h"
#include "screens/WebController.h"
#include "service/SVBanner.h"
#include "service/SVManager.h"
#include "platform/sdk/AdBannerView.h"
#include "store/Article.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double topBarHeight = 44;
// Heights of the tablet's comments panel. setupCommentsOutside picks one by orientation and writes
// it into the panel's frame, and setupBottomBar reads it back from there to know how far the bar
// must rise.
constexpr double commentsPanelHeightLandscape = 310;
constexpr double commentsPanelHeightPortrait = 400;
const gfx::Color panelColor(0.95, 0.95, 0.95, 1);

bool padDevice()
{
    return foundation::DeviceProfile::current().isPad();
}

std::shared_ptr<ui::Button> imageButton(const char* image)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setImage(gfx::Image::imageNamed(image), ui::ControlStateNormal);
    button->setBackgroundColor(std::nullopt);
    return button;
}

// The phone's top bar holds the back control and the three article buttons; the pager
// stands in the view below it.
std::shared_ptr<ui::View> buildPhoneLayout(ui::LayoutBuilder& layout)
{
    const gfx::Rect bounds = ui::Screen::main().bounds();
    auto view = layout.add(std::make_shared<ui::View>(bounds));
    view->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);

    auto background = layout.add(std::make_shared<ui::ImageView>(bounds));
    // initArticles puts the pager inside this image view, so it must accept touches for swipes and
    // links to work.
    background->setUserInteractionEnabled(true);
    background->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    view->addSubview(background);

    auto toolbar = layout.add(std::make_shared<ui::ImageView>(gfx::Rect(0, 0, bounds.size.width, topBarHeight)));
    toolbar->setImage(gfx::Image::imageNamed("zn_bar_red_background.png"));
    toolbar->setUserInteractionEnabled(true);
    toolbar->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    view->addSubview(toolbar);

    auto back = layout.add(imageButton("SVBackButton.png"));
    back->setImage(gfx::Image::imageNamed("SVBackButton_pressed.png"), ui::ControlStateHighlighted);
    back->sizeToFit();
    // sizeToFit has just given the button its image's size, so only the position is worked out
    // here. A 30-point-high image in the 44-point bar lands at y = 7.
    back->setFrame(gfx::Rect(5, (topBarHeight - back->frame().size.height) / 2, back->frame().size.width, back->frame().size.height));
    toolbar->addSubview(back);
    auto comments = layout.add(imageButton("comments_white.png"));
    auto favourite = layout.add(imageButton("KestravaStarOff.png"));
    auto share = layout.add(imageButton("shareButton.png"));
    for (const auto& button : {comments, favourite, share})
        toolbar->addSubview(button);

    // The owner gets the views it later lays out and updates; the other three buttons have no
    // frames yet and receive them in placeButtons. Without an ArticleController as owner the view
    // is still built, but its buttons do nothing.
    if (auto owner = layout.ownerAs<ArticleController>()) {
        owner->setToolbar(toolbar);
        owner->setBackgroundImageView(background);
        owner->setCommentsButton(comments);
        owner->setFavouriteButton(favourite);
        owner->setShareButton(share);
        back->addTarget(owner, &ArticleController::closeController, ui::ControlEventTouchUpInside);
        comments->addTarget(owner, &ArticleController::showComments, ui::ControlEventTouchUpInside);
        favourite->addTarget(owner, &ArticleController::setUnsetArticleFavourite, ui::ControlEventTouchUpInside);
        std::weak_ptr<ArticleController> weak = owner;
        share->addAction([weak](ui::Control& sender) {
            if (auto screen = weak.lock())
                screen->shareArticle(&sender);
        }, ui::ControlEventTouchUpInside);
    }
    return view;
}

// The tablet's article panel: its web view and bottom bar are made by the screen itself.
std::shared_ptr<ui::View> buildPadLayout(ui::LayoutBuilder& layout)
{
    auto view = layout.add(std::make_shared<ui::View>(ui::Screen::main().bounds()));
    view->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    return view;
}

// Objects at namespace scope, so both layouts are registered during static initialisation, before
// a screen can ask for one by name.
const ui::LayoutRegistration phoneLayout("ArticleController_iPhone", buildPhoneLayout);
const ui::LayoutRegistration padLayout("ArticleController_iPad", buildPadLayout);

std::optional<std::string> bundleText(const char* name)
{
    return foundation::Bundle::main().textOfResource(name, "html");
}

// Compares hosts without regard to case. A missing expected host or a URL with an empty host, such
// as "about:blank", never matches, so an unset setting or base URL simply switches the matching
// rule off.
bool hostIs(const foundation::URL& url, const std::optional<std::string>& host)
{
    return host && !url.host().empty() && foundation::asciiLowercase(url.host()) == foundation::asciiLowercase(*host);
}

// Schemes are case-insensitive, so "HTTPS" counts as well.
bool isWebScheme(const foundation::URL& url)
{
    const std::string scheme = foundation::asciiLowercase(url.scheme());
    return scheme == "http" || scheme == "https";
}

} // namespace

ArticleController::ArticleController(std::string nibName, std::shared_ptr<foundation::Bundle> bundle)
    : ui::ViewController(std::move(nibName), std::move(bundle))
{
}

// Runs when the last shared reference has gone, so self() can't be used here, nor anything that
// calls it, such as stopLoading. Delegates are cleared because the web views and the popover may
// outlive the screen if something else still holds them.
ArticleController::~ArticleController()
{
    foundation::log("DEALLOC ArticleController: {}", _article && _article->postID() ? *_article->postID() : std::string("(null)"));
    for (const auto& webView : {_webView, _leftWebView, _rightWebView})
        if (webView)
            webView->setDelegate({});
    if (_shareListPopover)
        _shareListPopover->setDelegate({});
    if (KestravaManager::bannersEnable())
        forgetBanners();
}

// Needs the screen to be owned by a shared_ptr already: called from the constructor or the
// destructor, shared_from_this would throw. That is why delegates and targets are set from
// viewDidLoad onwards.
std::shared_ptr<ArticleController> ArticleController::self()
{
    return std::dynamic_pointer_cast<ArticleController>(shared_from_this());
}

bool ArticleController::isPad() const
{
    return padDevice();
}

// On iPad the article panel turns with the root that holds it.
foundation::InterfaceOrientation ArticleController::absoluteInterfaceOrientation() const
{
    if (isPad())
        if (auto list = firstViewController())
            if (auto root = list->mainController())
                return root->interfaceOrientation();
    return interfaceOrientation();
}

void ArticleController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setClipsToBounds(true);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, false);
        navigation->navigationBar()->setBarStyle(ui::BarStyle::BlackTranslucent);
    }
    view()->setBackgroundColor(panelColor);
    if (_toolbar) {
        auto layer = _toolbar->layer();
        layer->setShadowOpacity(1.0);
        layer->setShadowOffset(gfx::Size(0, -3));
        layer->setShadowRadius(6);
        // A shadow is drawn outside the layer's bounds, so clipping would cut it off.
        _toolbar->setClipsToBounds(false);
    }
    // The order matters. The web view goes in before the bottom bar, which therefore lies above
    // it. loadArticle, called from initArticles, already tries to set the star, but on a tablet
    // the button is made in initBottomBar, so the star is set again afterwards.
    initArticles();
    initBottomBar();
    loadFavouriteButtonStar();
    addObservers();

    _loaderView = std::make_shared<ZNLoaderView>(gfx::Rect());
    _loaderView->setLoaderType(ZNLoaderTypeDots);
    _loaderView->setLoaderColor(gfx::Color::white());
    _loaderView->setBackgroundColor(gfx::Color(0, 0, 0, 0.8));
    _loaderView->layer()->setCornerRadius(10);
    _loaderView->setClipsToBounds(true);
    // Between layout passes (the navigation bar going away) it keeps its place as phones
    // share out a size change among flexible margins.
    _loaderView->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin
        | ui::ViewAutoresizingFlexibleTopMargin | ui::ViewAutoresizingFlexibleBottomMargin);
    view()->addSubview(_loaderView);
    _loaderView->startAnimating();

    setupViews();
    // setupViews has just placed the current page, for example at x = 960 for article 3 on a
    // 320-point screen, while the pager still stands at offset 0. Unless it jumps there now,
    // loadTempArticles would read page 0 from the offset and make the first article the current
    // one.
    if (_scrollView && _webView && _webView->frame().origin.x >= _webView->frame().size.width
        && _scrollView->contentOffset().x < 2 && _webviewIndex >= 1)
        _scrollView->setContentOffset(gfx::Point(_webView->frame().origin.x, 0), false);

    auto welcome = SVWelcomeScreen::defaultScreen();
    if (isPad()) {
        auto list = firstViewController();
        // On a tablet this screen is just a panel, so the welcome screen is given the root
        // controller that holds it.
        welcome->setViewController(list ? std::shared_ptr<ui::ViewController>(list->mainController()) : nullptr);
        SVWelcomeScreen::showType(SVWelcomeScreenTypeMain);
    } else {
        welcome->setViewController(self());
        SVWelcomeScreen::showType(SVWelcomeScreenTypeArticle);
    }
}

void ArticleController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    setupViews();
    loadTempArticles();
    // A banner whose paused countdown can go on stays in place. Otherwise a new one is requested,
    // except when banners are part of the article's HTML, where pageForArticle has already put
    // them in.
    const bool resumed = _currentTopBanner && _currentTopBanner->startPausedExpirationCountdown();
    if (!resumed && !KestravaManager::articleHTMLBannersEnable())
        startBanners();
}

void ArticleController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    if (_shareListPopover)
        _shareListPopover->dismissPopoverAnimated(true);
    // The loader is taken away here as well, since a page that is still loading may not report its
    // end before the screen goes.
    stopLoading();
}

void ArticleController::viewDidDisappear(bool animated)
{
    ui::ViewController::viewDidDisappear(animated);
    if (_currentTopBanner)
        _currentTopBanner->pauseExpirationCountdown();
}

// Can be asked before the view is loaded. setupViews copes with that, as its steps return early
// while the views they place don't exist.
bool ArticleController::shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation)
{
    setupViews();
    return isPad() || orientation == foundation::InterfaceOrientation::Portrait
        || orientation == foundation::InterfaceOrientation::PortraitUpsideDown;
}

void ArticleController::willAnimateRotationToInterfaceOrientation(foundation::InterfaceOrientation, double duration)
{
    std::weak_ptr<ArticleController> weak = self();
    ui::View::animateWithDuration(duration, [weak] {
        if (auto screen = weak.lock())
            screen->setupViews();
    });
}

void ArticleController::didRotateFromInterfaceOrientation(foundation::InterfaceOrientation)
{
    setupViews();
    // The pager's offset is in points, so a change of page width would leave it between pages. It
    // is restated as index times width: page 2 moves from 640 to 960 when the width goes from 320
    // to 480.
    scrollToCurrentArticle();
}

// Only the view that starts as the current one gets a delegate here. The side views load
// unobserved until loadTempArticles hands the delegate to whichever view has become current.
std::shared_ptr<web::WebView> ArticleController::makeWebView(bool current)
{
    auto webView = std::make_shared<web::WebView>(gfx::Rect());
    webView->setBackgroundColor(std::nullopt);
    webView->setOpaque(false);
    if (current) {
        webView->setDelegate(self());
        webView->setScalesPageToFit(true);
        _tapRecognizer = ui::TapGestureRecognizer::make();
        _tapRecognizer->addTarget(self(), &ArticleController::tapOnWebView);
        _tapRecognizer->setDelegate(self());
        webView->addGestureRecognizer(_tapRecognizer);
    }
    return webView;
}

void ArticleController::initArticles()
{
    _webView = makeWebView(true);
    if (isPad()) {
        view()->addSubview(_webView);
        loadArticle(_article, _webView);
        return;
    }
    // Finds the article by pointer, so an equal article held in another object doesn't count as
    // found.
    const auto found = std::find(_articles.begin(), _articles.end(), _article);
    // An article that is not among the articles is shown alone rather than not at all.
    _paging = found != _articles.end() && _article;
    const int index = _paging ? int(found - _articles.begin()) : 0;
    _webviewIndex = index;
    // May lie outside the list: -1 at the first article, the list's size at the last. loadIndex
    // ignores such an index, and the web view keeps its place in the window, empty.
    _leftWebIndex = index - 1;
    _rightWebIndex = index + 1;

    _scrollView = std::make_shared<ui::ScrollView>(_backgroundImageView ? _backgroundImageView->bounds() : view()->bounds());
    _scrollView->setScrollsToTop(false);
    _scrollView->setDelegate(self());
    _scrollView->setPagingEnabled(true);
    _scrollView->setShowsHorizontalScrollIndicator(false);
    _scrollView->setShowsVerticalScrollIndicator(false);
    _scrollView->setScrollEnabled(_paging);
    if (_backgroundImageView)
        _backgroundImageView->addSubview(_scrollView);
    else
        view()->addSubview(_scrollView);
    // Both side views are made even when an article is shown alone, because refreshArticleWebViews
    // uses all three whenever there is a pager.
    _leftWebView = makeWebView(false);
    _rightWebView = makeWebView(false);
    for (const auto& webView : {_leftWebView, _webView, _rightWebView})
        _scrollView->addSubview(webView);
    _leftWebView->setTag(_leftWebIndex);
    _webView->setTag(_webviewIndex);
    _rightWebView->setTag(_rightWebIndex);

    if (!_paging) {
        loadArticle(_article, _webView);
        return;
    }
    // The article to be read is loaded first, its neighbours after it, so that a swipe meets a
    // page already on its way.
    loadIndex(_webviewIndex, _webView);
    loadIndex(_leftWebIndex, _leftWebView);
    loadIndex(_rightWebIndex, _rightWebView);
}

// Loads the article at the index and remembers which web view holds it. An index outside the list
// leaves both the view and the record untouched, so refreshArticleWebViews sees a mismatch and
// tries again on later passes, until the list reaches that far.
void ArticleController::loadIndex(int index, const std::shared_ptr<web::WebView>& webView)
{
    if (index < 0 || index >= int(_articles.size()))
        return;
    // Keyed by the web view itself and not by left, middle or right, so the record stays true when
    // loadTempArticles swaps the three pointers.
    _loadedIndex[webView.get()] = index;
    loadArticle(_articles[size_t(index)], webView);
}

std::string ArticleController::pageForArticle(const Article* article)
{
    // The page is plain concatenation: top banner, article, bottom banner, then the "harrowlink"
    // resource. A part that is missing is left out, so a null article still gives a page made of
    // whatever bundle parts exist.
    std::optional<std::string> top;
    std::optional<std::string> bottom;
    if (KestravaManager::articleHTMLBannersEnable()) {
        if (padDevice()) {
            bottom = bundleText("banner_article_bottom_ipad");
        } else {
            top = bundleText("banner_article_top_iphone");
            bottom = bundleText("banner_article_bottom_iphone");
        }
    }
    std::string page;
    for (const auto& part : {top, article ? article->content() : std::nullopt, bottom, bundleText("harrowlink")})
        if (part)
            page += *part;
    return page;
}

void ArticleController::loadArticle(const std::shared_ptr<Article>& article, const std::shared_ptr<web::WebView>& webView)
{
    // A tap on the previous page must not count for the new one. Were the flag still set,
    // shouldStartLoadWithRequest would take the load of this HTML for a script navigation after a
    // tap and open it in the in-app web page.
    _webviewTapped = false;
    if (webView)
        webView->loadHTMLString(pageForArticle(article.get()), KestravaManager::baseURL());
    loadFavouriteButtonStar();
    // A neighbour loaded in advance hasn't been seen yet, so it isn't reported here;
    // showCurrentArticle reports it when the reader pages to it.
    if (webView && webView == _webView && article)
        KestravaManager::analyticsArticleWithTitle(article->url().value_or(""));
    // With web comments open this call works as a toggle and closes the panel; with native
    // comments it puts the cursor back into the text field.
    if (isPad() && (_commentsController || _webCommentController))
        showCommentsOniPad();
}

void ArticleController::loadArticle()
{
    loadArticle(_article, _webView);
}

// Remembers the tap until the next navigation decision uses it up or a new article loads. It is
// what lets a script navigation caused by the reader be told from one the page starts by itself.
void ArticleController::tapOnWebView(ui::TapGestureRecognizer&)
{
    _webviewTapped = true;
}

// Tapped links open the in-app web page, and so does script that navigates right after a
// tap; App Store links go to the system (only as web links: the host alone would let any
// scheme through); everything else loads in place.
bool ArticleController::shouldStartLoadWithRequest(web::WebView&, const web::URLRequest& request,
    web::WebViewNavigationType navigationType)
{
    const bool clicked = navigationType == web::WebViewNavigationType::LinkClicked;
    const auto& url = request.URL();
    if (!url) {
        // Without a URL there is nothing to open elsewhere: a tapped link is refused, any other
        // load goes on.
        if (!clicked)
            return true;
        _webviewTapped = false;
        return false;
    }
    const auto root = KestravaManager::baseURL();
    const auto siteHost = root ? std::optional<std::string>(root->host()) : std::nullopt;
    // The article's own loadHTMLString also arrives with type Other, but with the flag cleared by
    // loadArticle, so it passes through and loads in place.
    const bool tappedScript = navigationType == web::WebViewNavigationType::Other && _webviewTapped;
    // Tested before the App Store rule, so a script navigation after a tap opens in the app
    // whatever its host.
    if ((clicked && hostIs(*url, siteHost)) || tappedScript) {
        _webviewTapped = false;
        goToURL(*url);
        return false;
    }
    // Applies to untapped loads too. With no "AppStoreWebHost" setting hostIs returns false, and
    // such links are treated like the rest.
    if (hostIs(*url, foundation::Settings::stringForKey("AppStoreWebHost")) && isWebScheme(*url)) {
        _webviewTapped = false;
        ui::Application::shared().openURL(*url);
        return false;
    }
    if (!clicked)
        return true;
    _webviewTapped = false;
    goToURL(*url);
    return false;
}

void ArticleController::goToURL(const foundation::URL& url)
{
    const bool pad = isPad();
    auto page = std::make_shared<WebController>(pad ? "WebController_iPad" : "WebController_iPhone");
    page->setModalTransitionStyle(pad ? ui::ModalTransitionStyle::CrossDissolve : ui::ModalTransitionStyle::CoverVertical);
    page->setUrl(url);
    std::shared_ptr<ui::ViewController> presenter = self();
    // The tablet's panel doesn't present by itself: the page goes up from the root controller. If
    // the list or the root has gone, the link opens nothing.
    if (pad) {
        auto list = firstViewController();
        presenter = list ? list->mainController() : nullptr;
    }
    if (presenter)
        presenter->presentViewController(page, true);
}

void ArticleController::webViewDidFinishLoad(web::WebView&)
{
    stopLoading();
}

// Reached both when a page finishes and when the screen goes away, so it may run several times.
// The loader is created once, in viewDidLoad; after it has faded, later calls return at once and
// later articles load without it.
void ArticleController::stopLoading()
{
    if (!_loaderView)
        return;
    std::weak_ptr<ArticleController> weak = self();
    _loaderView->fadeOutAndRemove(0.2, [weak](ZNLoaderView& loader) {
        // The comparison makes sure that just the loader that faded is dropped, not another that
        // might have taken its place.
        if (auto screen = weak.lock(); screen && screen->_loaderView.get() == &loader)
            screen->_loaderView.reset();
    });
}

// Lays everything out from the current state: web views first, since the bottom bar is placed by
// the web view's height, and buttons after the bar they stand in. It creates no views, so it can
// run inside an animation block to animate the change.
void ArticleController::setupViews()
{
    refreshArticleWebViews();
    if (isPad()) {
        const bool webComments = KestravaManager::disqusEnable() || KestravaManager::kestravaFacebookCommentsEnable();
        // An existing comments controller means the panel is open, so the panel goes inside;
        // without one the bar returns to the bottom. The comments setting decides which of the two
        // controllers is asked.
        setupCommentsOutside(webComments ? !_webCommentController : !_commentsController);
    }
    placeButtons();
    if (_loaderView) {
        const gfx::Size size = view()->frame().size;
        // Centred across, and four fifths of the way down the free height: with 400 points to
        // spare the loader starts at y = 320.
        _loaderView->setFrame(gfx::Rect((size.width - loaderWidth) / 2, (size.height - loaderHeight) * 4 / 5, loaderWidth, loaderHeight));
    }
}

// Places the buttons from right to left, each measured from the one before, so the order of the
// calls matters. In a 320-point bar comments starts at 260; a 30-point-wide star then starts at
// 260 - 30 - 30 = 200, and a 24-point-wide share image at 200 - 24 - 30 = 146. A button without an
// image gets an empty frame.
void ArticleController::placeButtons()
{
    const auto bar = isPad() ? _bottomBar : _toolbar;
    if (!bar || !_commentsButton || !_favouriteButton || !_shareButton)
        return;
    const double height = bar->bounds().size.height;
    auto place = [height](ui::Button& button, double x) {
        const auto image = button.imageForState(ui::ControlStateNormal);
        const gfx::Size size = image ? image->size() : gfx::Size();
        button.setFrame(gfx::Rect(x, (height - size.height) / 2, size.width, size.height));
    };
    place(*_commentsButton, bar->bounds().size.width - 60);
    const double favouriteWidth = _favouriteButton->imageForState(ui::ControlStateNormal)
        ? _favouriteButton->imageForState(ui::ControlStateNormal)->size().width : 0;
    place(*_favouriteButton, _commentsButton->frame().origin.x - favouriteWidth - 30);
    const double shareWidth = _shareButton->imageForState(ui::ControlStateNormal)
        ? _shareButton->imageForState(ui::ControlStateNormal)->size().width : 0;
    place(*_shareButton, _favouriteButton->frame().origin.x - shareWidth - 30);
}

void ArticleController::refreshArticleWebViews()
{
    if (!isViewLoaded())
        return;
    if (isPad()) {
        if (!_webView)
            return;
        // With no ad and no static banner the page is 768 - 20 - 44 = 704 points high in landscape
        // and 960 in portrait; the static banner takes off another 98. An ad 90 points high pushes
        // the page down to y = 90 and shortens it by the same amount, so its lower edge stays put.
        const double top = KestravaManager::defaultManager()->showiPadStaticHTMLTopBanner() ? -98 : 0;
        const bool landscape = isLandscape(absoluteInterfaceOrientation());
        const double width = landscape ? 725 : 768;
        const double ad = _bannerView ? _bannerView->frame().size.height : 0;
        const double height = (landscape ? 768 : 1024) - 20 - 44 + top - ad;
        _webView->setFrame(gfx::Rect(0, ad, width, height));
        return;
    }
    if (!_scrollView)
        return;
    // With an ad view the banner sets the pager's frame.
    if (!_bannerView) {
        const double bar = _toolbar ? _toolbar->frame().size.height : 0;
        const gfx::Size size = view()->frame().size;
        _scrollView->setFrame(gfx::Rect(0, bar, size.width, size.height - bar));
    }
    const gfx::Size size = _scrollView->frame().size;
    // Each view stands at its article's index times the page width, not at fixed slots 0 to 2.
    // Turning the window therefore moves just the recycled view, and the pager's offset never has
    // to be corrected.
    _leftWebView->setFrame(gfx::Rect(size.width * _leftWebIndex, 0, size.width, size.height));
    _webView->setFrame(gfx::Rect(size.width * _webviewIndex, 0, size.width, size.height));
    _rightWebView->setFrame(gfx::Rect(size.width * _rightWebIndex, 0, size.width, size.height));
    // Room for the pages up to the right neighbour: 6 × 320 = 1920 points while article 4 is
    // current. The width only grows, so paging back doesn't cut off pages already reached.
    const double contentWidth = size.width * (_rightWebIndex + 1);
    if (contentWidth > _scrollView->contentSize().width)
        _scrollView->setContentSize(gfx::Size(contentWidth, _scrollView->bounds().size.height));
    // A neighbour that stood beyond the end of the list shows its article once the list
    // has grown that far.
    if (_paging)
        for (const auto& [webView, index] : {std::pair{_leftWebView, _leftWebIndex}, std::pair{_rightWebView, _rightWebIndex}}) {
            const auto loaded = _loadedIndex.find(webView.get());
            if (loaded == _loadedIndex.end() || loaded->second != index)
                loadIndex(index, webView);
        }
}

// Keeps the three-view window centred on the page the pager shows. It runs at each scroll step as
// well as on appearing, so its usual outcome is that no turn is needed. A tablet has no pager and
// just gets its delegate set again.
void ArticleController::loadTempArticles()
{
    for (const auto& webView : {_webView, _leftWebView, _rightWebView})
        if (webView) {
            // Taken from all three views before a possible swap and given back below to the
            // current one alone, so page loads and links of the neighbours don't reach this
            // screen. Scroll-to-top goes the same way, as the status bar tap needs a single
            // willing scroll view.
            webView->setDelegate({});
            webView->scrollView()->setScrollsToTop(false);
        }
    if (_scrollView && _paging && _scrollView->bounds().size.width > 0) {
        const int count = int(_articles.size());
        // Rounding down makes the two directions differ. With 320-point pages, offset 640 is page
        // 2 and 639 is already page 1, so a swipe back turns the window as soon as it starts, a
        // swipe forward when the next page is fully reached. Pulling past the first page gives -1,
        // which the range test below rejects.
        const int page = int(std::floor(_scrollView->contentOffset().x / _scrollView->bounds().size.width));
        const int next = page + 1;
        const int prev = page - 1;
        // The window turns whenever the page shown holds an article, the first and the
        // last included, so that the current article is always the one on screen.
        bool turned = false;
        if (page > _webviewIndex && page < count) {
            // Two swaps rotate the three pointers: the middle view becomes the left one, the right
            // becomes the middle, and the old left is reused on the right. The article now on
            // screen was loaded in advance and isn't reloaded; the reused view gets its new
            // article in refreshArticleWebViews.
            std::swap(_leftWebView, _webView);
            std::swap(_webView, _rightWebView);
            turned = true;
        } else if (page < _webviewIndex && page >= 0) {
            // The mirror image: the old right view is reused on the left.
            std::swap(_rightWebView, _webView);
            std::swap(_webView, _leftWebView);
            turned = true;
        }
        if (turned) {
            _leftWebIndex = prev;
            _webviewIndex = page;
            _rightWebIndex = next;
            _leftWebView->setTag(prev);
            _webView->setTag(page);
            _rightWebView->setTag(next);
            showCurrentArticle();
        }
        // Asks for more articles shortly before the end: with 20 in the list, once the right
        // neighbour is 16, that is on page 15. As this runs at each scroll step, the
        // requestingArticles test keeps one approach from sending a stream of requests.
        if (count >= 4 && next >= count - 4)
            if (auto list = firstViewController(); list && !list->requestingArticles())
                list->requestMoreArticles();
    }
    // Comes after the swap, because it places the views by their new indexes and loads the article
    // that the reused view lacks.
    refreshArticleWebViews();
    if (_webView) {
        _webView->setDelegate(self());
        _webView->scrollView()->setScrollsToTop(true);
    }
}

// Needs _webviewIndex to be a valid index into the articles, which the caller has checked before
// turning. Article, read date, star and analytics change together here, so the buttons act on the
// article in view.
void ArticleController::showCurrentArticle()
{
    _article = _articles[size_t(_webviewIndex)];
    _article->setReadDate(foundation::Date::now());
    loadFavouriteButtonStar();
    KestravaManager::analyticsArticleWithTitle(_article->url().value_or(""));
}

void ArticleController::scrollToCurrentArticle()
{
    if (_scrollView)
        _scrollView->setContentOffset(gfx::Point(_scrollView->bounds().size.width * _webviewIndex, 0), false);
}

void ArticleController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    // The web views have scroll views of their own; only the pager's movement can change the
    // article.
    if (&scrollView == _scrollView.get())
        loadTempArticles();
}

void ArticleController::closeController()
{
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// Favourite.

void ArticleController::loadFavouriteButtonStar()
{
    setFavouriteButton(_article && _article->isFavourite());
}

void ArticleController::setFavouriteButton(bool on)
{
    if (!_favouriteButton)
        return;
    // The tablet's star keeps one image and shows its state by opacity; the phone's changes its
    // image.
    if (isPad()) {
        _favouriteButton->setAlpha(on ? 1.0 : 0.5);
        return;
    }
    const auto image = gfx::Image::imageNamed(on ? "KestravaStarOn.png" : "KestravaStarOff.png");
    // Set for the pressed and selected states as well, so that the old star doesn't show through
    // while a finger is on the button.
    for (unsigned state : {unsigned(ui::ControlStateNormal), unsigned(ui::ControlStateHighlighted), unsigned(ui::ControlStateSelected)})
        _favouriteButton->setImage(image, state);
}

void ArticleController::setUnsetArticleFavourite()
{
    if (!_article)
        return;
    _article->setFavouriteWithBOOL(!_article->isFavourite());
    loadFavouriteButtonStar();
    // The list may show the star too, so its rows are drawn again after the change.
    if (auto list = firstViewController(); list && list->tableView())
        list->tableView()->reloadData();
    KestravaManager::analyticsSetAsFavorite(_article);
}

// Share.

void ArticleController::shareArticle(ui::View* sender)
{
    auto list = std::make_shared<ShareListController>();
    list->setMainViewController(self());
    list->setArticle(_article);
    // The delegate goes first, so that dismissing the old popover doesn't call back into this
    // screen while it is being replaced.
    if (_shareListPopover) {
        _shareListPopover->setDelegate({});
        _shareListPopover->dismissPopoverAnimated(false);
        _shareListPopover.reset();
    }
    _shareListPopover = ZNPopoverController::initWithViewController(list, self());
    list->setPopover(_shareListPopover);
    _shareListPopover->setArrowDirection(ZNPopoverArrowDirectionUp);
    _shareListPopover->setShadowsHidden(true);
    _shareListPopover->setContentSize(gfx::Size(250, 280));
    // The popover points at the control that was tapped, or at the share button when the caller
    // passes null.
    std::shared_ptr<ui::View> anchor = sender ? sender->shared_from_this() : nullptr;
    _shareListPopover->presentPopoverFromView(anchor ? anchor : std::shared_ptr<ui::View>(_shareButton));
}

void ArticleController::popoverControllerDidDismissPopover(ZNPopoverController& popover)
{
    // A popover that has already been replaced is ignored. The current one may be in the middle of
    // its own call, so it is kept alive until the end of the run loop turn and not destroyed here.
    if (&popover == _shareListPopover.get()) {
        foundation::RunLoop::main().keepAliveUntilEndOfTurn(_shareListPopover);
        _shareListPopover.reset();
    }
}

// Comments.

void ArticleController::showComments()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    std::shared_ptr<ui::ViewController> comments;
    if (KestravaManager::disqusEnable() || KestravaManager::kestravaFacebookCommentsEnable()) {
        auto web = std::make_shared<SVWebCommentsController>("SVWebCommentsController");
        web->setArticle(_article);
        comments = web;
    } else {
        auto native = std::make_shared<SVCommentsController>("SVCommentsController");
        native->setArticle(_article);
        comments = native;
    }
    navigation->pushViewController(comments, true);
}

void ArticleController::showCommentsOniPad()
{
    // Automatic resizing is off because setupCommentsOutside computes the panel's frame itself;
    // both mechanisms together would move it twice.
    const auto setUpPanel = [this](ui::ViewController& panel) {
        panel.view()->setAutoresizingMask(ui::ViewAutoresizingNone);
        panel.view()->setBackgroundColor(panelColor);
        view()->addSubview(panel.view());
    };
    if (KestravaManager::disqusEnable() || KestravaManager::kestravaFacebookCommentsEnable()) {
        // The same button opens and closes the web comments.
        if (_webCommentController) {
            closeDisqusComments();
            return;
        }
        _webCommentController = std::make_shared<SVWebCommentsController>("SVWebCommentsController_iPad");
        _webCommentController->setArticle(_article);
        setUpPanel(*_webCommentController);
        // Puts the panel below the bar first, outside the animation, so that the block has a
        // starting place from which to slide it up.
        setupCommentsOutside(true);
        std::weak_ptr<ArticleController> weak = self();
        ui::View::animateWithDuration(0.4, [weak] {
            if (auto screen = weak.lock())
                screen->setupCommentsOutside(false);
        });
        return;
    }
    if (!_commentsController) {
        _commentsController = std::make_shared<SVCommentsController>("SVCommentsController_iPad");
        _commentsController->setArticle(_article);
        setUpPanel(*_commentsController);
        setupCommentsOutside(true);
    }
    // The native panel isn't raised here. Focusing the text brings up the keyboard, and
    // keyboardWillShow then lifts bar and panel together; keyboardWillHide closes them again.
    _commentsController->textBecomesFirstResponder();
}

// The controller is kept until the slide has ended, since setupCommentsOutside needs it to move
// the panel. Once it is cleared, setupViews takes the panel for closed and settles the bar at the
// bottom.
void ArticleController::closeDisqusComments()
{
    std::weak_ptr<ArticleController> weak = self();
    ui::View::animateWithDuration(0.3, [weak] {
        auto screen = weak.lock();
        if (!screen)
            return;
        screen->setupCommentsOutside(true);
        if (screen->_commentsCoverView)
            screen->_commentsCoverView->setAlpha(0);
    }, [weak](bool) {
        auto screen = weak.lock();
        if (!screen)
            return;
        if (auto panel = std::exchange(screen->_webCommentController, nullptr)) {
            panel->view()->removeFromSuperview();
            foundation::RunLoop::main().keepAliveUntilEndOfTurn(panel);
        }
        if (auto cover = std::exchange(screen->_commentsCoverView, nullptr))
            cover->removeFromSuperview();
        screen->_keyboardHeight = 0;
        screen->setupViews();
    });
}

// Giving up the focus is enough: the keyboard then leaves, and keyboardWillHide slides the native
// panel away and removes it.
void ArticleController::hideComments()
{
    if (_commentsController)
        _commentsController->textResignFirstResponder();
}

// Moves the bar first and hangs the panel from its lower edge, so the two travel as one. Outside,
// the panel lies below the bar and takes no touches; inside, the bar has risen and the panel fills
// the gap. The cover never takes touches and only dims the page.
void ArticleController::setupCommentsOutside(bool outside)
{
    if (!_bottomBar)
        return;
    const double panelHeight = isLandscape(absoluteInterfaceOrientation()) ? commentsPanelHeightLandscape : commentsPanelHeightPortrait;
    const double panelWidth = _bottomBar->frame().size.width;
    setupBottomBar(outside);
    const double y = _bottomBar->frame().origin.y + _bottomBar->frame().size.height;
    if (_commentsCoverView) {
        _commentsCoverView->setUserInteractionEnabled(false);
        _commentsCoverView->setAlpha(outside ? 0 : 0.3);
    }
    for (ui::ViewController* panel : {static_cast<ui::ViewController*>(_webCommentController.get()),
             static_cast<ui::ViewController*>(_commentsController.get())}) {
        if (!panel)
            continue;
        panel->view()->setUserInteractionEnabled(!outside);
        panel->view()->setClipsToBounds(true);
        panel->view()->setFrame(gfx::Rect(0, y, panelWidth, panelHeight));
    }
}

void ArticleController::setupBottomBar(bool outside)
{
    if (!_bottomBar || !_webView)
        return;
    const gfx::Size web = _webView->frame().size;
    double y = web.height - bottomBarHeight;
    if (outside) {
        if (web.height >= 1004)
            y -= 44;
    } else {
        const auto& panel = _webCommentController ? _webCommentController->view()
                                                  : (_commentsController ? _commentsController->view() : nullptr);
        // Inside, the bar rises by the panel and the keyboard together. With a 960-point page, a
        // 400-point panel and a 264-point keyboard its lower edge is at 960 - 400 - 264 = 296; the
        // panel covers 296 to 696 and the keyboard the rest.
        y -= (panel ? panel->frame().size.height : 0) + _keyboardHeight;
    }
    _bottomBar->setFrame(gfx::Rect(0, y, web.width, bottomBarHeight));
}

void ArticleController::initBottomBar()
{
    if (!isPad())
        return;
    _bottomBar = std::make_shared<ui::View>(gfx::Rect());
    _bottomBar->setBackgroundColor(panelColor);
    view()->addSubview(_bottomBar);
    _commentsButton = imageButton("comments_dark.png");
    _favouriteButton = imageButton("grayStar.png");
    _shareButton = imageButton("action.png");
    _commentsButton->addTarget(self(), &ArticleController::showCommentsOniPad, ui::ControlEventTouchUpInside);
    _favouriteButton->addTarget(self(), &ArticleController::setUnsetArticleFavourite, ui::ControlEventTouchUpInside);
    std::weak_ptr<ArticleController> weak = self();
    // The action is stored in a button that the screen itself owns, so a strong reference would
    // form a cycle and the screen would never be freed.
    _shareButton->addAction([weak](ui::Control& sender) {
        if (auto screen = weak.lock())
            screen->shareArticle(&sender);
    }, ui::ControlEventTouchUpInside);
    for (const auto& button : {_commentsButton, _favouriteButton, _shareButton}) {
        button->setAlpha(0.5);
        _bottomBar->addSubview(button);
    }
}

void ArticleController::addObservers()
{
    auto& center = foundation::NotificationCenter::defaultCenter();
    std::weak_ptr<ArticleController> weak = self();
    // The countdown stands still while the application is in the background, so that a banner uses
    // up its time only when it can be seen.
    _observers.push_back(center.addObserver(ui::ApplicationDidEnterBackgroundNotification, nullptr, [weak](const foundation::Notification&) {
        if (auto screen = weak.lock(); screen && screen->_currentTopBanner)
            screen->_currentTopBanner->pauseExpirationCountdown();
    }));
    _observers.push_back(center.addObserver(ui::ApplicationDidBecomeActiveNotification, nullptr, [weak](const foundation::Notification&) {
        if (auto screen = weak.lock(); screen && screen->_currentTopBanner)
            screen->_currentTopBanner->startPausedExpirationCountdown();
    }));
    // The keyboard moves only the tablet's bottom bar; a phone shows comments on a screen of their
    // own.
    if (!isPad())
        return;
    _observers.push_back(center.addObserver(ui::KeyboardWillShowNotification, nullptr, [weak](const foundation::Notification& note) {
        if (auto screen = weak.lock())
            screen->keyboardWillShow(note);
    }));
    _observers.push_back(center.addObserver(ui::KeyboardWillHideNotification, nullptr, [weak](const foundation::Notification&) {
        if (auto screen = weak.lock())
            screen->keyboardWillHide();
    }));
}

void ArticleController::keyboardWillShow(const foundation::Notification& notification)
{
    const gfx::Rect frame = ui::Keyboard::frameForKey(notification.userInfo, ui::KeyboardFrameBeginUserInfoKey);
    // In landscape the frame's width is taken as the keyboard's height, because the rectangle is
    // read as not turned with the interface.
    _keyboardHeight = isLandscape(absoluteInterfaceOrientation()) ? frame.size.width : frame.size.height;
    // The notification can come again while the keyboard is up; the old cover is removed first so
    // that covers don't pile up and darken the page.
    if (_commentsCoverView)
        _commentsCoverView->removeFromSuperview();
    _commentsCoverView = std::make_shared<ui::View>(view()->bounds());
    _commentsCoverView->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    _commentsCoverView->setUserInteractionEnabled(false);
    _commentsCoverView->setBackgroundColor(gfx::Color::black());
    _commentsCoverView->setAlpha(0);
    // Below the bottom bar, so the page is dimmed but the bar is not.
    view()->insertSubviewBelowSubview(_commentsCoverView, _bottomBar);
    std::weak_ptr<ArticleController> weak = self();
    ui::View::animateWithDuration(0.23, 0, ui::ViewAnimationOptionCurveLinear | ui::ViewAnimationOptionBeginFromCurrentState, [weak] {
        auto screen = weak.lock();
        if (!screen)
            return;
        screen->_bottomBar->setBackgroundColor(panelColor);
        screen->_commentsCoverView->setAlpha(0.3);
        // Runs inside the animation with the new keyboard height, so bar and panel rise along with
        // the keyboard.
        screen->setupViews();
    }, nullptr);
}

void ArticleController::keyboardWillHide()
{
    _keyboardHeight = 0;
    // Only native comments close with the keyboard, so only then is the cover taken out of the
    // member at once; a keyboard returning during the animation can then make its own. Web
    // comments stay open with their cover, and the final setupViews just lowers them by the
    // keyboard's height.
    std::shared_ptr<ui::View> cover = _commentsController ? std::exchange(_commentsCoverView, nullptr) : nullptr;
    std::weak_ptr<ArticleController> weak = self();
    ui::View::animateWithDuration(0.23, 0, ui::ViewAnimationOptionCurveLinear | ui::ViewAnimationOptionBeginFromCurrentState, [weak, cover] {
        auto screen = weak.lock();
        if (!screen || !screen->_commentsController)
            return;
        screen->_bottomBar->setBackgroundColor(panelColor);
        if (cover)
            cover->setAlpha(0);
        screen->setupCommentsOutside(true);
    }, [weak, cover](bool) {
        auto screen = weak.lock();
        if (!screen)
            return;
        if (cover)
            cover->removeFromSuperview();
        if (auto panel = std::exchange(screen->_commentsController, nullptr)) {
            panel->view()->removeFromSuperview();
            // The panel's own code may have led here, so its destruction waits for the end of the
            // turn.
            foundation::RunLoop::main().keepAliveUntilEndOfTurn(panel);
        }
        screen->setupViews();
    });
}

// Banners.

std::string ArticleController::topBannerPosition() const
{
    return isPad() ? "ipad_article_top" : "iphone_article_top";
}

void ArticleController::startBanners()
{
    if (!KestravaManager::bannersEnable())
        return;
    auto service = SVManager::defaultManager();
    std::weak_ptr<ArticleController> weak = self();
    auto received = [weak](std::shared_ptr<SVBanner> banner) {
        if (!banner)
            return;
        foundation::log("banner received: {}", banner->position());
        if (auto screen = weak.lock())
            screen->loadBanner(banner);
    };
    // The handler is set before the request for each position, so an answer that comes at once
    // finds it.
    for (const std::string& position : {topBannerPosition(), std::string(isPad() ? "ipad_article_embedded" : "iphone_article_embedded")}) {
        service->setBannerReceivedBlock(received, position);
        service->getBannerWithPosition(position);
    }
}

// Without a layout pass: the screen may be going.
void ArticleController::forgetBanners()
{
    if (_bannerView)
        _bannerView->setDelegate({});
    SVManager::defaultManager()->removeBannerPositions({"iphone_article_top"});
    SVManager::defaultManager()->removeBannerPositions({"ipad_article_top"});
    // Stops the countdown, so its expiry can't ask for another banner on behalf of a screen that
    // is going.
    if (auto banner = std::exchange(_currentTopBanner, nullptr))
        banner->stopExpirationCountdown();
}

void ArticleController::closeBanner()
{
    if (!_bannerView)
        return;
    _bannerView->setDelegate({});
    _bannerView->removeFromSuperview();
    _bannerView.reset();
    // With the ad view gone, setupViews gives its space back to the article.
    if (isViewLoaded())
        setupViews();
}

void ArticleController::loadBanner(const std::shared_ptr<SVBanner>& banner)
{
    // A null banner passes through as well: it clears the current one and removes the ad view. An
    // ad view is built only for the "admob" network and the two top positions.
    _currentTopBanner = banner;
    closeBanner();
    if (!banner || banner->adnetwork() != "admob" || !isViewLoaded())
        return;
    std::optional<gfx::Size> size;
    if (banner->position() == "iphone_article_top")
        size = sdk::AdBannerView::standardBannerSize;
    else if (banner->position() == "ipad_article_top")
        size = sdk::AdBannerView::tabletBannerSize;
    if (!size)
        return;
    _bannerView = std::make_shared<sdk::AdBannerView>(*size);
    _bannerView->setRootViewController(weak_from_this());
    _bannerView->setAdUnitID(banner->publisherID());
    _bannerView->setDelegate(self());
    view()->addSubview(_bannerView);
    // Placed hidden before the request is sent. The ad slides in once adViewDidReceiveAd reports
    // that there is something to show.
    moveBanner(false, false);
    _bannerView->loadRequest();
}

void ArticleController::adViewDidReceiveAd(sdk::AdBannerView&)
{
    moveBanner(true, true);
    auto banner = _currentTopBanner;
    if (!banner)
        return;
    banner->sendImpression();
    std::weak_ptr<ArticleController> weak = self();
    // The countdown starts when the ad arrives, not when it is requested. On expiry the banner is
    // let go and its position requested again; the ad view itself stays until loadBanner replaces
    // it. The banner may still be running this block, hence the delayed release.
    banner->startExpirationCountdownWithExpiredBlock([weak] {
        auto screen = weak.lock();
        if (!screen)
            return;
        if (auto expired = std::exchange(screen->_currentTopBanner, nullptr))
            foundation::RunLoop::main().keepAliveUntilEndOfTurn(expired);
        SVManager::defaultManager()->getBannerWithPosition(screen->topBannerPosition(), 2.0);
    });
}

void ArticleController::didFailToReceiveAdWithError(sdk::AdBannerView&, const foundation::Error&)
{
    moveBanner(false, true);
}

void ArticleController::moveBanner(bool shown, bool animated)
{
    if (!animated) {
        placeBanner(shown);
        return;
    }
    std::weak_ptr<ArticleController> weak = self();
    ui::View::animateWithDuration(0.3, [weak, shown] {
        if (auto screen = weak.lock())
            screen->placeBanner(shown);
    });
}

// The ad view hidden: on the iPhone just above the top edge, on the iPad under the top
// bar. Shown: under the top bar, the page below it.
void ArticleController::placeBanner(bool shown)
{
    // Both are needed: the view to move and the banner whose position says where. After expiry the
    // banner is null, so a late move changes nothing.
    if (!_bannerView || !_currentTopBanner)
        return;
    const gfx::Size ad = _bannerView->frame().size;
    const gfx::Size size = view()->frame().size;
    const double bar = _toolbar ? _toolbar->frame().size.height : 0;
    const std::string& position = _currentTopBanner->position();
    if (!shown) {
        if (isPad()) {
            _bannerView->setFrame(gfx::Rect(0, bar, ad.width, ad.height));
            if (_webView)
                _webView->setFrame(gfx::Rect(0, bar, size.width, size.height - bar));
        } else {
            _bannerView->setFrame(gfx::Rect(0, -ad.height, ad.width, ad.height));
            if (_scrollView)
                _scrollView->setFrame(gfx::Rect(0, bar, size.width, size.height - bar));
        }
    } else if (position == "iphone_article_top") {
        // On a 320 by 480 view with a 44-point bar, a 50-point ad stands at y = 44 and the pager
        // from 94 with height 386. Hidden, the ad is at -50 and the pager at 44 with height 436.
        _bannerView->setFrame(gfx::Rect(0, bar, ad.width, ad.height));
        if (_scrollView)
            _scrollView->setFrame(gfx::Rect(0, bar + ad.height, size.width, size.height - bar - ad.height));
    } else if (position == "ipad_article_top") {
        _bannerView->setFrame(gfx::Rect((size.width - ad.width) / 2, bar, ad.width, ad.height));
        if (_webView)
            _webView->setFrame(gfx::Rect(0, bar + ad.height, size.width, size.height - bar - ad.height));
    }
    // The phone's pages take their height from the pager, so they must be laid out again after it
    // has changed. While an ad view exists, that pass leaves the pager's frame as set here.
    refreshArticleWebViews();
}
