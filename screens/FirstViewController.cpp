/*
 * Runs the screen that lists articles, a whole screen on the phone and a panel on the pad. The
 * latest posts, a category and a search each start through replaceClient, which cancels the
 * request before and makes the new one _mainRequest, the only one whose reports are heard. What it
 * brings is rebuilt into _listing and the table reloaded; reaching the bottom asks the same
 * request for more. Favourites come from the store and replace only the sections shown. If the
 * latest posts fail, stored articles are shown; other failures bring up the error view, whose
 * button repeats the failed step.
 */
#include "screens/FirstViewController.h"

#include "core/KestravaManager.h"
#include "kit/KRSelectView.h"
#include "kit/SVWelcomeScreen.h"
#include "kit/ZNNoInternetBar.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/net/ErrorCode.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "plugin/TQWPPostRequest.h"
#include "screens/AppsListController.h"
#include "screens/ArticleController.h"
#include "screens/CategoriesController.h"
#include "screens/KRTagView.h"
#include "screens/LoadingView.h"
#include "screens/MainController.h"
#include "screens/SettingsController.h"
#include "service/SVBanner.h"
#include "store/Category.h"

#include <algorithm>

namespace {

bool isPad()
{
    return foundation::DeviceProfile::current().isPad();
}

// These strings must match those used by whoever posts the notifications: changed here alone, the
// handlers would no longer be called.
constexpr const char* refreshImportantArticlesNotification = "TQRefreshImportantArticles";
constexpr const char* didBecomeActiveNotification = "SVDidBecomeActive";
// How long after the application became active the no-internet bar starts watching anew.
constexpr double internetMonitoringDelay = 1.0;
// How long after the first listing the iPad's article panel opens its newest article.
constexpr double handOffDelay = 0.5;
constexpr double loadingFadeDuration = 0.5;
constexpr double cancelButtonDelay = 0.1;
constexpr double categoriesPopoverWidth = 280;
constexpr double categoriesPopoverHeight = 400;
constexpr double settingsPopoverWidth = 300;
constexpr double settingsPopoverHeight = 420;
constexpr double appsPopoverWidth = 380;
constexpr double appsPopoverHeight = 240;

// Below the status bar.
gfx::Rect screenFrame()
{
    // The height loses 20 points for the bar: a screen 568 points high gives a frame of 548.
    auto screen = ui::Screen::main().bounds();
    return gfx::Rect(0, 0, screen.width(), screen.height() - 20);
}

// The two registrations exist for what their construction does as the program starts. Nothing
// reads them by name afterwards, so they must not be dropped as unused.
const ui::LayoutRegistration phoneLayout("FirstViewController_iPhone",
    [](ui::LayoutBuilder& layout) { return FirstViewController::buildLayout(layout, screenFrame(), true); });
// The middle panel of the iPad root.
const ui::LayoutRegistration padLayout("FirstViewController_iPad", [](ui::LayoutBuilder& layout) {
    return FirstViewController::buildLayout(layout, gfx::Rect(0, 0, 320, screenFrame().height()), false);
});

} // namespace

FirstViewController::FirstViewController(std::string nibName, std::shared_ptr<foundation::Bundle> bundle)
    : ui::ViewController(std::move(nibName), std::move(bundle))
{
}

// Notifications go with their tokens, and every delayed call holds the screen weakly, so
// nothing reaches a screen that has gone.
FirstViewController::~FirstViewController()
{
    _observers.clear();
    // The weak pointers to this screen have expired by now, so a request that reports its
    // cancellation at once finds no screen and calls no handler.
    if (_mainRequest)
        _mainRequest->cancel();
    if (_currentBanner)
        _currentBanner->stopExpirationCountdown();
    closeBanner();
}

// Works only while a shared_ptr owns the screen. It must not be called from the constructor or the
// destructor, where shared_from_this throws std::bad_weak_ptr.
std::shared_ptr<FirstViewController> FirstViewController::self()
{
    return std::static_pointer_cast<FirstViewController>(shared_from_this());
}

// The controls from the layout are tested before they are wired up, so a layout that leaves one
// out still loads. The order of the later steps matters: the store, the table's delegates and the
// first-request flag are all in place before reloadArticleList sends the first request.
void FirstViewController::viewDidLoad()
{
    if (errorView)
        errorView->setHidden(true);
    if (errorMessageLabel)
        errorMessageLabel->setText(foundation::localized("Connection error"));
    if (errorRetryButtonLabel)
        errorRetryButtonLabel->setText(foundation::localized("Retry"));
    if (errorRetryButton) {
        errorRetryButton->layer()->setCornerRadius(4.0);
        errorRetryButton->setClipsToBounds(true);
        errorRetryButton->addTarget(self(), &FirstViewController::retryTapped, ui::ControlEventTouchUpInside);
    }
    // On the pad the categories are the root's own panel.
    if (_categoryDropdownButton && !isPad())
        _categoryDropdownButton->addTarget(self(), &FirstViewController::showCategories, ui::ControlEventTouchUpInside);
    if (_settingsButton) {
        _settingsButton->setTitle(foundation::localized("Settings"), ui::ControlStateNormal);
        _settingsButton->addTarget(self(), &FirstViewController::showSettingsController, ui::ControlEventTouchUpInside);
    }
    if (_appsButton) {
        _appsButton->setTitle(foundation::localized("Apps"), ui::ControlStateNormal);
        _appsButton->addTarget(self(), &FirstViewController::showAppsListController, ui::ControlEventTouchUpInside);
    }
    if (_searchBar) {
        _searchBar->setPlaceholder(foundation::localized("Find an article..."));
        _searchBar->setDelegate(self());
    }

    observeNotifications();
    // The listings are stored as they arrive: the store is open before the first one.
    KestravaManager::defaultManager()->managedObjectContext();

    if (_tableView) {
        _tableView->setDataSource(self());
        _tableView->setDelegate(self());
        _tableView->setZandelDelegate(self());
    }
    // Must be up before reloadArticleList runs, which prepares the loading overlay only while it
    // is. loadRequestArticles and loadOfflineArticles take it down once a listing has ended.
    _firstArticlesRequest = true;
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);

    if (!isPad()) {
        // The search bar sits above the first row, out of sight until the reader pulls.
        if (_tableView)
            _tableView->setContentOffset({0, 44});
        if (KestravaManager::is4inchDisplay() && backgroundImageView) {
            if (auto background = gfx::Image::imageNamed("SVBackground-568h.png")) {
                backgroundImageView->setImage(background);
                backgroundImageView->setContentMode(ui::ContentMode::Top);
            }
        }
    }

    setDropdownTitle(foundation::localized("All posts"));
    setLoaderAnimationActive(true);
    reloadArticleList();

    _noInternetBar = ZNNoInternetBar::initWithHostname(std::nullopt, view());
    _noInternetBar->setFrontView(_toolbar);
    _noInternetBar->startMonitoring();

    // The token joins the others in _observers, so this observation ends with them. The screen is
    // locked only after the delay, so a waiting call does not keep it alive for that second.
    _observers.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
        didBecomeActiveNotification, nullptr, [weak = std::weak_ptr<FirstViewController>(self())](const auto&) {
            foundation::RunLoop::main().performAfter(internetMonitoringDelay, [weak] {
                if (auto screen = weak.lock())
                    screen->resetBarInternetMonitoring();
            });
        }));
}

// Must run once per loaded view: a second call without clearing _observers would add a second
// token for each name, and each handler would then run twice per notification.
void FirstViewController::observeNotifications()
{
    auto& center = foundation::NotificationCenter::defaultCenter();
    auto weak = std::weak_ptr<FirstViewController>(self());
    // Wraps a handler that takes no arguments, so whatever the notification carries is dropped.
    // The locked pointer holds the screen until the handler returns.
    auto on = [&](const char* name, void (FirstViewController::*handler)()) {
        _observers.push_back(center.addObserver(name, nullptr, [weak, handler](const auto&) {
            if (auto screen = weak.lock())
                ((*screen).*handler)();
        }));
    };
    on(refreshImportantArticlesNotification, &FirstViewController::reloadArticleList);
    on(KRVisualizationChangedNotification, &FirstViewController::visualizationChanged);
    // The banners pause in the background and go on when the application is active.
    on(ui::ApplicationDidEnterBackgroundNotification, &FirstViewController::pauseBanner);
    on(ui::ApplicationDidBecomeActiveNotification, &FirstViewController::startBanner);
}

// Dropping the tokens here lets a later viewDidLoad register again without doubling the handlers.
void FirstViewController::viewDidUnload()
{
    _observers.clear();
}

void FirstViewController::resetBarInternetMonitoring()
{
    if (!_noInternetBar)
        return;
    _noInternetBar->stopMonitoring();
    _noInternetBar->startMonitoring();
}

// The reload starts the latest posts again, even if a category, a search or the favourites were on
// show.
void FirstViewController::visualizationChanged()
{
    dismissSettingsController();
    reloadArticleList();
}

void FirstViewController::viewWillAppear(bool)
{
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
    // The list is coming back to the front, so the article screen it had opened is let go. From
    // here on pageLoaded no longer hands it further pages.
    _articleController.reset();
    deselectTableViewSelectedRows();
    reloadTable();
    if (_tableView) {
        _tableView->setBottomLoader(ZNLoaderTypeDots);
        if (auto footer = _tableView->tableFooterView())
            footer->setBackgroundColor(gfx::Color::grey(0.95, 1.0));
    }
    loadWhosAmungUs();
    startBanners();
}

void FirstViewController::viewDidAppear(bool)
{
    setupView();
}

// On the pad the list is a panel that stays beside the article, so its banners go on. On the phone
// they stop here and viewWillAppear starts them again.
void FirstViewController::viewDidDisappear(bool)
{
    if (!isPad())
        stopBanners();
}

bool FirstViewController::shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation)
{
    if (isPad())
        return true;
    return orientation == foundation::InterfaceOrientation::Portrait
        || orientation == foundation::InterfaceOrientation::PortraitUpsideDown;
}

void FirstViewController::didRotateFromInterfaceOrientation(foundation::InterfaceOrientation)
{
    if (_categoryDropdownButton) {
        auto button = _categoryDropdownButton;
        // Read after the turn, so the button is centred in the new width: in a view 768 points
        // wide, a button of 200 goes to x = (768 - 200) / 2 = 284.
        double width = view()->bounds().width();
        ui::View::animateWithDuration(0.1, [button, width] {
            auto frame = button->frame();
            button->setFrame(gfx::Rect((width - frame.width()) / 2, frame.minY(), frame.width(), frame.height()));
        });
    }
    setupView();
    setupLoader();
    SVWelcomeScreen::defaultScreen()->setupView();
}

void FirstViewController::reloadArticles()
{
    reloadArticleList();
}

void FirstViewController::reloadArticleList()
{
    if (_firstArticlesRequest)
        startLoading();
    reloadLastArticles();
}

// Ties a handler to one request. If the reader picks category A and then B, a late report from A
// finds B in _mainRequest and is dropped. Both pointers are weak: the request stores this
// callback, and a strong pointer to itself would keep it alive for good. Once locked, the request
// also outlives a handler that replaces _mainRequest.
std::function<void()> FirstViewController::reportFrom(
    const std::shared_ptr<TQWPPostRequest>& request, void (FirstViewController::*handler)())
{
    return [weak = std::weak_ptr<FirstViewController>(self()), client = std::weak_ptr<TQWPPostRequest>(request), handler] {
        auto screen = weak.lock();
        auto reporting = client.lock();
        if (screen && reporting && screen->_mainRequest == reporting)
            ((*screen).*handler)();
    };
}

// Works as reportFrom does, and also swallows cancellations. A null error is passed on, so the
// handlers must cope with one.
std::function<void(const foundation::Error*)> FirstViewController::failureFrom(
    const std::shared_ptr<TQWPPostRequest>& request, void (FirstViewController::*handler)(const foundation::Error*))
{
    return [weak = std::weak_ptr<FirstViewController>(self()), client = std::weak_ptr<TQWPPostRequest>(request),
               handler](const foundation::Error* error) {
        auto screen = weak.lock();
        auto reporting = client.lock();
        if (!screen || !reporting || screen->_mainRequest != reporting)
            return;
        // replaceClient cancels the old request while it is still _mainRequest. If the
        // cancellation is reported at once, the test above lets it through, and this one keeps it
        // from being shown as a connection error.
        if (error && net::hasCode(*error, net::ErrorCode::Cancelled))
            return;
        ((*screen).*handler)(error);
    };
}

void FirstViewController::reloadLastArticles()
{
    _favouriteSelected = false;
    // While this is up, reaching the bottom of the table asks for no further page. It comes down
    // when the listing has loaded or failed.
    _requestingArticles = true;
    auto request = replaceClient(&FirstViewController::firstPageLoaded, &FirstViewController::firstPageFailed,
        [weak = std::weak_ptr<FirstViewController>(self())] {
            if (auto screen = weak.lock())
                screen->reloadArticleList();
        });
    setDropdownTitle(foundation::localized("All posts"));
    removeCategoryPopups();
    setLoaderAnimationActive(true);
    // Sent last: the handlers, the page limit and the flags have to be in place before an answer
    // can come.
    request->requestPostList();
    KestravaManager::analyticsArticleList();
}

// Only one client lives at a time: the old one's late reports find it replaced and are
// not heard.
std::shared_ptr<TQWPPostRequest> FirstViewController::replaceClient(void (FirstViewController::*loaded)(),
    void (FirstViewController::*failed)(const foundation::Error*), std::function<void()> retry)
{
    if (_mainRequest)
        _mainRequest->cancel();
    auto request = TQWPPostRequest::request();
    // Made current before the caller sends anything, because the callbacks compare themselves with
    // _mainRequest: a report arriving earlier would be taken for an old one and dropped.
    _mainRequest = request;
    // _retryListing repeats the whole listing. _retry, which pageFailed sets, repeats one page
    // only and comes first in retryTapped, so one left over from the old request has to go.
    _retryListing = std::move(retry);
    _retry = nullptr;
    request->setCompletionBlock(reportFrom(request, loaded));
    request->setFailureBlock(failureFrom(request, failed));
    hideConnectionError();
    request->setLimit(pageSize);
    return request;
}

// The listing is rebuilt first, because loadLastArticle takes its article from the front of it.
void FirstViewController::firstPageLoaded()
{
    loadRequestArticles();
    tableViewScrollToTop();
    loadLastArticle();
    showWelcomeScreen();
}

// The reader sees what is stored, with no message.
void FirstViewController::firstPageFailed(const foundation::Error*)
{
    loadOfflineArticles();
    tableViewScrollToTop();
    // Needed after a failure too: besides handing the pad its first article, it ends the spinner
    // of a pull to refresh.
    loadLastArticle();
}

// Ends a listing that has loaded or, by way of listingFailed, broken off: the rows are rebuilt
// from the posts the request holds, and the overlay, the loader and both request flags go back to
// rest. With no request the listing is emptied.
void FirstViewController::loadRequestArticles()
{
    if (_mainRequest)
        _listing.rebuildFromRequest(*_mainRequest);
    else
        _listing.clear();
    reloadTable();
    stopLoading();
    _firstArticlesRequest = false;
    _requestingArticles = false;
    setLoaderAnimationActive(false);
    // Saved once the listing has been taken over, so that loadOfflineArticles has these articles
    // to fall back on when a later request fails.
    KestravaManager::defaultManager()->saveContext();
}

// Ends a listing as loadRequestArticles does, but fills it from at most offlineArticleCount stored
// articles and saves nothing, since nothing new has come in.
void FirstViewController::loadOfflineArticles()
{
    _listing.rebuildFromArticles(KestravaManager::lastArticlesWithLimit(offlineArticleCount));
    reloadTable();
    stopLoading();
    _firstArticlesRequest = false;
    _requestingArticles = false;
    setLoaderAnimationActive(false);
}

// The article is chosen now, not when the hand-off runs: by then another listing may be
// shown, or the reader may have opened an article of their own, which the late hand-off
// must not replace.
void FirstViewController::loadLastArticle()
{
    auto root = mainController();
    if (root && !_listing.posts().empty() && root->firstTimeLoaded()) {
        // The timer owns the article, which therefore survives a change of listing, but holds the
        // root weakly. firstTimeLoaded is asked again after the delay, because its answer may have
        // changed in that half second.
        foundation::RunLoop::main().performAfter(handOffDelay,
            [weakRoot = std::weak_ptr<MainController>(root), article = _listing.posts().front()] {
                auto root = weakRoot.lock();
                if (root && root->firstTimeLoaded())
                    root->addArticleToArticlesStack(article);
            });
    }
    refreshControlStop();
}

// Has an effect only until the first fade is over: stopLoading then lets go of the overlay, and
// later calls return at once.
void FirstViewController::startLoading()
{
    if (!_loadingView)
        return;
    _loadingView->setFrame(view()->bounds());
    _loadingView->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    if (auto text = _loadingView->textField())
        text->setText("");
}

// May be called again while a fade is still running. The first completion to run removes the
// overlay and empties _loadingView; the completions after it find that the pointers differ and do
// nothing.
void FirstViewController::stopLoading()
{
    auto overlay = _loadingView;
    if (!overlay)
        return;
    // The completion lives in the overlay's own animation: it holds the overlay weakly.
    ui::View::animateWithDuration(
        loadingFadeDuration, [overlay] { overlay->setAlpha(0); },
        [weak = std::weak_ptr<FirstViewController>(self()), faded = std::weak_ptr<LoadingView>(overlay)](bool) {
            auto screen = weak.lock();
            auto overlay = faded.lock();
            if (!screen || !overlay || screen->_loadingView != overlay)
                return;
            overlay->removeFromSuperview();
            screen->_loadingView.reset();
        });
}

// On the pad the article goes to the root's stack and this screen stays as it is. On the phone an
// article screen is pushed, with a list of articles to page through.
void FirstViewController::openArticle(const std::shared_ptr<Article>& article)
{
    if (!article)
        return;
    if (isPad()) {
        if (auto root = mainController())
            root->addArticleToArticlesStack(article);
        return;
    }
    _articleController.reset();
    auto controller = std::make_shared<ArticleController>("ArticleController_iPhone");
    controller->setArticle(article);
    // The article screen pages through the listing shown; the favourites were chosen on
    // top of an older listing, which need not hold the article.
    const auto& posts = _listing.posts();
    // The search compares pointers, not contents. With posts A, B and C behind the favourites,
    // opening B pages through A, B, C, while opening D, which is not among them, pages through the
    // favourites in the order shown.
    if (_favouriteSelected && std::find(posts.begin(), posts.end(), article) == posts.end())
        controller->setArticles(_listing.articlesInDisplayOrder());
    else
        controller->setArticles(posts);
    controller->setFirstViewController(self());
    // Kept so that pageLoaded can hand the open article screen the longer list when another page
    // comes in.
    _articleController = controller;
    if (auto navigation = navigationController())
        navigation->pushViewController(controller, true);
}

// Clears away the keyboard, open cells and the selection first, whether or not a page is then
// asked for. Favourites are a fixed set with no next page, and a request still running must not be
// disturbed by a second one.
void FirstViewController::zandelTableViewDidScrollToBottom(ZNTableView&)
{
    dropLastSearchBar();
    closeOpenedVisibleCells();
    deselectTableViewSelectedRows();
    if (!_requestingArticles && !_favouriteSelected)
        requestNextPage();
}

// The loader appears only if a request really went out, since pageLoaded and pageFailed are what
// hide it again.
void FirstViewController::requestNextPage()
{
    if (requestMoreArticles() && _tableView)
        _tableView->setBottomLoaderHidden(false, true);
}

// No client yet (the first offset change comes before the first listing) counts as no
// more posts.
bool FirstViewController::requestMoreArticles()
{
    if (_favouriteSelected || !_mainRequest)
        return false;
    _requestingArticles = true;
    _mainRequest->stop();
    // The request still carries the handlers of its first page, which for the latest posts and for
    // categories scroll to the top. The page handlers leave the reader in place.
    _mainRequest->setCompletionBlock(reportFrom(_mainRequest, &FirstViewController::pageLoaded));
    _mainRequest->setFailureBlock(failureFrom(_mainRequest, &FirstViewController::pageFailed));
    hideConnectionError();
    // False means that nothing was sent, so no report will come to take the flag down. Left up, it
    // would block paging until another listing ended.
    if (!_mainRequest->requestMorePosts()) {
        _requestingArticles = false;
        return false;
    }
    return true;
}

// _mainRequest needs no test here, as reportFrom calls this only while the reporting request is
// the current one. The listing is rebuilt whole from the request, not appended to.
void FirstViewController::pageLoaded()
{
    _listing.rebuildFromRequest(*_mainRequest);
    if (_articleController) {
        _articleController->setArticles(_listing.posts());
        _articleController->refreshArticleWebViews();
    }
    reloadTable();
    if (_tableView)
        _tableView->setBottomLoaderHidden(true, true);
    _requestingArticles = false;
}

void FirstViewController::pageFailed(const foundation::Error* error)
{
    if (_tableView)
        _tableView->setBottomLoaderHidden(true, true);
    listingFailed(error);
    // Set after the failure has been shown, so that the retry button asks for the missing page and
    // not for the listing from its start.
    _retry = [weak = std::weak_ptr<FirstViewController>(self())] {
        if (auto screen = weak.lock())
            screen->requestNextPage();
    };
}

// The listing stands as far as it came, behind the error view.
void FirstViewController::listingFailed(const foundation::Error* error)
{
    foundation::log("error: {}", error ? error->description() : std::string("(null)"));
    loadRequestArticles();
    showConnectionError();
}

// Tries the page's retry first, then the listing's, and failing both loads the latest posts.
void FirstViewController::retryTapped(ui::Control&)
{
    auto retry = std::move(_retry);
    // A moved-from std::function may still hold something, so it is emptied explicitly; a second
    // tap then cannot repeat the same page.
    _retry = nullptr;
    hideConnectionError();
    // Copied rather than run in place: the retry ends up in replaceClient, which assigns
    // _retryListing and would destroy the function, with the text or category it captured, while
    // it is still running.
    if (!retry)
        retry = _retryListing;
    if (retry)
        retry();
    else
        reloadArticleList();
}

// Ends the spinner of an earlier pull before starting over. The new control is kept for
// loadLastArticle, which stops it when the first page has come or failed.
void FirstViewController::zandelTableRefresh(ZNTableView&, const std::shared_ptr<ui::RefreshControl>& refreshControl)
{
    refreshControlStop();
    reloadArticleList();
    _refreshControl = refreshControl;
}

void FirstViewController::refreshControlStop()
{
    if (!_refreshControl)
        return;
    _refreshControl->endRefreshing();
    _refreshControl.reset();
}

// The favourites of this moment; the listing's posts and its client stay as they were.
void FirstViewController::loadFavouriteArticles()
{
    // Stops paging while the favourites are on show. The latest posts, a category and a search
    // each take the flag down again.
    _favouriteSelected = true;
    removeCategoryPopups();
    hideConnectionError();
    _listing.showSections(KestravaManager::defaultManager()->favouriteArticlesOrganizedInSections());
    reloadTable();
    setDropdownTitle(foundation::localized("Favorites"));
}

// The name is what the reader sees and the slug is what the request asks for; a missing one counts
// as empty text. The rows shown before stay until the answer comes, whereas a search clears them
// at once.
void FirstViewController::loadCategory(const std::shared_ptr<Category>& category)
{
    if (!category)
        return;
    _requestingArticles = true;
    _favouriteSelected = false;
    setDropdownTitle(category->name().value_or(""));
    centreDropdown();
    removeCategoryPopups();
    auto request = replaceClient(&FirstViewController::categoryLoaded, &FirstViewController::categoryFailed,
        [weak = std::weak_ptr<FirstViewController>(self()), category] {
            if (auto screen = weak.lock())
                screen->loadCategory(category);
        });
    reloadTable();
    setLoaderAnimationActive(true);
    request->requestPostListInCategoryWithSlug(category->slug().value_or(""));
}

// Called after the title has been set, so it works with the frame the button then has: in a view
// of 320 points, a button of 140 goes to x = 90.
void FirstViewController::centreDropdown()
{
    if (!_categoryDropdownButton)
        return;
    auto frame = _categoryDropdownButton->frame();
    _categoryDropdownButton->setFrame(
        gfx::Rect((view()->bounds().width() - frame.width()) / 2, frame.minY(), frame.width(), frame.height()));
}

void FirstViewController::categoryLoaded()
{
    loadRequestArticles();
    tableViewScrollToTop();
}

void FirstViewController::categoryFailed(const foundation::Error* error)
{
    listingFailed(error);
    tableViewScrollToTop();
}

void FirstViewController::searchArticles(ui::SearchBar& searchBar)
{
    searchFor(searchBar.text());
}

// The table stands empty while the search runs.
void FirstViewController::searchFor(const std::string& text)
{
    _requestingArticles = true;
    _favouriteSelected = false;
    // The retry holds its own copy of the text, so it repeats this search even if the bar has been
    // edited since.
    auto request = replaceClient(&FirstViewController::searchLoaded, &FirstViewController::searchFailed,
        [weak = std::weak_ptr<FirstViewController>(self()), text] {
            if (auto screen = weak.lock())
                screen->searchFor(text);
        });
    removeSectionsAnimated();
    setLoaderAnimationActive(true);
    request->searchPostsWithString(text);
    KestravaManager::analyticsSearch(text);
}

void FirstViewController::searchLoaded()
{
    loadRequestArticles();
}

void FirstViewController::searchFailed(const foundation::Error* error)
{
    listingFailed(error);
}

// Remembers the bar being edited, so that dropLastSearchBar can put the keyboard away when the
// table reaches its bottom.
void FirstViewController::searchBarTextDidBeginEditing(ui::SearchBar& searchBar)
{
    _lastSearchBar = std::static_pointer_cast<ui::SearchBar>(searchBar.shared_from_this());
}

void FirstViewController::searchBarSearchButtonClicked(ui::SearchBar& searchBar)
{
    searchArticles(searchBar);
    searchBar.resignFirstResponder();
    _lastSearchBar.reset();
}

// The bar disables its cancel button as the keyboard goes; it is made usable again
// shortly after.
void FirstViewController::searchBarTextDidEndEditing(ui::SearchBar& searchBar)
{
    searchBar.resignFirstResponder();
    foundation::RunLoop::main().performAfter(cancelButtonDelay,
        [weak = std::weak_ptr<ui::View>(searchBar.shared_from_this()), screen = std::weak_ptr<FirstViewController>(self())] {
            // If the bar has gone, lock() gives null and the cast keeps it null, so the test below
            // covers that case too.
            auto bar = std::static_pointer_cast<ui::SearchBar>(weak.lock());
            if (auto list = screen.lock(); list && bar)
                list->enableCancelButton(*bar);
        });
}

// Only the text and the keyboard go; the listing on show is not loaded again.
void FirstViewController::searchBarCancelButtonClicked(ui::SearchBar& searchBar)
{
    searchBar.resignFirstResponder();
    searchBar.setText("");
}

// Typing starts no search: a request goes out only when the search button is pressed.
void FirstViewController::textDidChange(ui::SearchBar&, const std::string&) {}

// Looks at the bar's direct subviews only and enables each button among them, as the cancel button
// is not singled out.
void FirstViewController::enableCancelButton(ui::SearchBar& searchBar)
{
    for (const auto& subview : searchBar.subviews()) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(subview))
            button->setEnabled(true);
    }
}

void FirstViewController::dropLastSearchBar()
{
    // Moved into a local first, so the bar stays alive through the call and _lastSearchBar is
    // already empty if giving up the keyboard calls back into this screen.
    if (auto bar = std::move(_lastSearchBar))
        bar->resignFirstResponder();
    _lastSearchBar.reset();
}

void FirstViewController::removeCategoryPopups()
{
    // Also runs with no popover open, when a listing changes; the button then merely goes back to
    // its inactive look.
    if (_categoryDropdownButton)
        _categoryDropdownButton->setActive(false);
    // Forgotten before it is dismissed: its dismissal report comes back here.
    if (auto popover = std::move(_popoverCategoriesController))
        popover->dismissPopoverAnimated(true);
}

void FirstViewController::showCategories(ui::Control& sender)
{
    auto categories = std::make_shared<CategoriesController>("CategoriesController");
    categories->setArticleListController(self());
    if (_categoryDropdownButton)
        _categoryDropdownButton->setActive(true);
    if (auto previous = std::move(_popoverCategoriesController))
        previous->dismissPopoverAnimated(true);
    auto popover = ZNPopoverController::initWithViewController(categories, self());
    popover->setContentSize({categoriesPopoverWidth, categoriesPopoverHeight});
    popover->setShadowsHidden(true);
    // Held so that removeCategoryPopups can close it once a category or another listing is chosen.
    _popoverCategoriesController = popover;
    popover->presentPopoverFromView(sender.shared_from_this());
}

void FirstViewController::popoverControllerDidDismissPopover(ZNPopoverController& popover)
{
    // The popover is still in the middle of its own call. Releasing the last pointer here could
    // destroy it under its feet, so it is handed to the run loop until the turn ends.
    if (_settingsPopover.get() == &popover)
        foundation::RunLoop::main().keepAliveUntilEndOfTurn(std::move(_settingsPopover));
    removeCategoryPopups();
}

// The apps list uses the platform's own popover class, hence this second overload. It too is kept
// alive until the turn ends, for it is still reporting.
void FirstViewController::popoverControllerDidDismissPopover(ui::PopoverController& popover)
{
    if (_appsPopover.get() == &popover)
        foundation::RunLoop::main().keepAliveUntilEndOfTurn(std::move(_appsPopover));
}

void FirstViewController::showSettingsController(ui::Control& sender)
{
    auto settings = std::make_shared<SettingsController>(ui::TableViewStyle::Grouped);
    settings->setRootController(self());
    // The old popover leaves the member before it is dismissed. Its report then matches no pointer
    // in popoverControllerDidDismissPopover and cannot release the new one.
    if (auto previous = std::move(_settingsPopover))
        previous->dismissPopoverAnimated(true);
    auto popover = ZNPopoverController::initWithViewController(settings, self());
    popover->setContentSize({settingsPopoverWidth, settingsPopoverHeight});
    popover->setShadowsHidden(true);
    popover->setArrowDirection(ZNPopoverArrowDirectionUp);
    _settingsPopover = popover;
    popover->presentPopoverFromView(sender.shared_from_this());
}

void FirstViewController::dismissSettingsController()
{
    // Forgotten before it is dismissed: its dismissal report comes back here.
    if (auto popover = std::move(_settingsPopover))
        popover->dismissPopoverAnimated(true);
}

// Toggles: on the pad the list in a popover from the button, on the phone a pushed screen.
void FirstViewController::showAppsListController(ui::Control& sender)
{
    // The phone branch below returns before _appsPopover is set, so closing on a second tap
    // happens on the pad alone.
    if (auto shown = std::move(_appsPopover)) {
        shown->dismissPopoverAnimated(true);
        return;
    }
    auto apps = std::make_shared<AppsListController>(ui::TableViewStyle::Plain);
    if (!isPad()) {
        if (auto navigation = navigationController())
            navigation->pushViewController(apps, true);
        return;
    }
    auto popover = ui::PopoverController::initWithContentViewController(apps);
    popover->setPopoverContentSize({appsPopoverWidth, appsPopoverHeight});
    popover->setDelegate(std::static_pointer_cast<ui::PopoverControllerDelegate>(self()));
    _appsPopover = popover;
    // The rectangle is in the coordinates of the view passed with it, which is why the button's
    // bounds are given and not its frame.
    popover->presentPopoverFromRect(sender.bounds(), sender.shared_from_this(), ui::PopoverArrowDirectionUp, true);
}

// The first-run overlay over the list (on the iPad over the whole root); it shows only
// until the reader has once dismissed it.
void FirstViewController::showWelcomeScreen()
{
    // Both arms of the conditional must have one type, so the root is converted to the base class
    // explicitly.
    std::shared_ptr<ui::ViewController> host = isPad() ? std::shared_ptr<ui::ViewController>(mainController()) : self();
    SVWelcomeScreen::defaultScreen()->setViewController(host);
    SVWelcomeScreen::showType(SVWelcomeScreenTypeMain);
}

void FirstViewController::setDropdownTitle(const std::string& title)
{
    if (_categoryDropdownButton)
        _categoryDropdownButton->setTitle(title);
}

// Runs each time the screen is about to appear, so the bundled page is loaded afresh. If the
// resource is missing, the web view is left as it is. Relative addresses in the page resolve
// against the base URL.
void FirstViewController::loadWhosAmungUs()
{
    if (!whoAmungUsWebview)
        return;
    if (auto page = foundation::Bundle::main().textOfResource("whosamungus", "html"))
        whoAmungUsWebview->loadHTMLString(std::move(*page), KestravaManager::baseURL());
}
