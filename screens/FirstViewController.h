#pragma once

#include "kit/ZNPopoverController.h"
#include "kit/ZNTableView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sdk/AdBannerViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"
#include "screens/KRArticleListing.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace foundation {
class Bundle;
class Error;
}
namespace sdk {
class AdBannerView;
}
namespace ui {
class LayoutBuilder;
}
class Article;
class ArticleController;
class Category;
class KRArticleCell;
class KRExtendedArticleTableCell;
class KRSelectView;
class KRTagView;
class LoadingView;
class MainController;
class SVBanner;
class SVHTMLBannerView;
class TQWPPostRequest;
class ZNLoaderView;
class ZNNoInternetBar;

// The article list: the iPhone's root screen (layout "FirstViewController_iPhone") and the
// iPad root's middle panel ("FirstViewController_iPad"). It shows the site's newest posts
// in day sections, newest day first and the sticky posts above them, as rows or as cards
// by the reader's list style, each cell fetching its picture through the image cache.
// Without a connection the first page falls back, silently, to the 30 newest stored
// articles. A failed further page puts the connection-error view in the table's place,
// whose retry asks for that page again.
//
// The screen owns its views and its posts client; the client's reports carry the client
// they came from, and only the current client's are heard. Main thread only.
class FirstViewController : public ui::ViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::SearchBarDelegate,
                            public sdk::AdBannerViewDelegate,
                            public ZNPopoverControllerDelegate,
                            public ui::PopoverControllerDelegate,
                            public ZNTableViewDelegate {
public:
    static constexpr double rowHeight = 75;
    static constexpr double cardHeight = 250;
    static constexpr double lastCardHeight = 280;
    static constexpr double menuHeight = 60;
    static constexpr int pageSize = 15;
    static constexpr size_t offlineArticleCount = 30;

    explicit FirstViewController(std::string nibName = {}, std::shared_ptr<foundation::Bundle> bundle = {});
    ~FirstViewController() override;

    // The layouts' builder: the toolbar, the table with the search bar above its first row,
    // the connection-error view and the launch view, in a view of that frame.
    static std::shared_ptr<ui::View> buildLayout(ui::LayoutBuilder& layout, const gfx::Rect& frame, bool barButtons);

    // Outlets of the layout.
    std::shared_ptr<ui::View> _toolbar;
    std::shared_ptr<KRSelectView> _categoryDropdownButton;
    std::shared_ptr<LoadingView> _loadingView;
    std::shared_ptr<ZNTableView> _tableView;
    std::shared_ptr<ui::SearchBar> _searchBar;
    std::shared_ptr<ui::View> errorView;
    std::shared_ptr<ui::Label> errorMessageLabel;
    std::shared_ptr<ui::Button> errorRetryButton;
    std::shared_ptr<ui::Label> errorRetryButtonLabel;
    std::shared_ptr<ui::ImageView> backgroundImageView;
    std::shared_ptr<ui::Button> _settingsButton;
    std::shared_ptr<ui::Button> _appsButton;
    // The visitor counter: the bundle's counter page, loaded against the site each time
    // the list appears.
    std::shared_ptr<web::WebView> whoAmungUsWebview;

    const std::shared_ptr<ZNTableView>& tableView() const { return _tableView; }
    std::shared_ptr<MainController> mainController() const { return _mainController.lock(); }
    void setMainController(std::weak_ptr<MainController> controller) { _mainController = std::move(controller); }
    bool requestingArticles() const { return _requestingArticles; }
    bool favouriteSelected() const { return _favouriteSelected; }
    const KRArticleListing& listing() const { return _listing; }
    const std::shared_ptr<TQWPPostRequest>& mainRequest() const { return _mainRequest; }
    const std::shared_ptr<ArticleController>& articleController() const { return _articleController; }
    const std::shared_ptr<ZNLoaderView>& loaderView() const { return _loaderView; }
    const std::shared_ptr<ZNNoInternetBar>& noInternetBar() const { return _noInternetBar; }
    std::shared_ptr<KRArticleCell> selectedCell() const { return _selectedCell.lock(); }
    const std::vector<std::shared_ptr<KRTagView>>& tagViews() const { return _tagViews; }

    // Life cycle.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Stops observing every notification.
    void viewDidUnload();
    bool shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation) override;
    void didRotateFromInterfaceOrientation(foundation::InterfaceOrientation from) override;

    // Loading. A full reload shows the launch view only while the first listing has not
    // ended; every first page uses a new client.
    void reloadArticles();
    void reloadArticleList();
    void reloadLastArticles();
    void loadRequestArticles();
    void loadOfflineArticles();
    void loadLastArticle();
    void startLoading();
    void stopLoading();
    void openArticle(const std::shared_ptr<Article>& article);

    // Further pages, pull to refresh and the favourites. No client, or the favourites
    // shown, means no more posts.
    bool requestMoreArticles();
    void refreshControlStop();
    void loadFavouriteArticles();
    // The listing of one category, as the categories list asks for it.
    void loadCategory(const std::shared_ptr<Category>& category);
    // The posts that match the bar's text, as it stands (an empty text too).
    void searchArticles(ui::SearchBar& searchBar);
    // Makes every button among the bar's own subviews usable again once the keyboard has gone.
    void enableCancelButton(ui::SearchBar& searchBar);
    void removeCategoryPopups();
    // The drop-down's tap on the phone: the categories list in a popover under it.
    void showCategories(ui::Control& sender);
    void popoverControllerDidDismissPopover(ZNPopoverController& popover) override;
    const std::shared_ptr<ZNPopoverController>& categoriesPopover() const { return _popoverCategoriesController; }
    // The bar's settings button: the settings in a popover under it, kept until dismissed.
    void showSettingsController(ui::Control& sender);
    void dismissSettingsController();
    const std::shared_ptr<ZNPopoverController>& settingsPopover() const { return _settingsPopover; }
    // The bar's apps button: the publisher's apps, pushed on the phone, in a popover on the pad.
    void showAppsListController(ui::Control& sender);
    void popoverControllerDidDismissPopover(ui::PopoverController& popover) override;

    // The search bars' events: this screen's own and those the categories list hands on.
    // A search runs only on the search button.
    void searchBarTextDidBeginEditing(ui::SearchBar& searchBar) override;
    void searchBarTextDidEndEditing(ui::SearchBar& searchBar) override;
    void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& searchBar) override;
    void textDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
    const std::shared_ptr<ui::SearchBar>& lastSearchBar() const { return _lastSearchBar; }

    // The table's presentation.
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

    // The pull-aware table's reports.
    void zandelTableViewDidScrollToBottom(ZNTableView& tableView) override;
    void zandelTableRefresh(ZNTableView& tableView, const std::shared_ptr<ui::RefreshControl>& refreshControl) override;

    void closeOpenedVisibleCells();
    void deselectTableViewSelectedRows();
    void tableViewScrollToTop();
    void setLoaderAnimationActive(bool active);
    void setupLoader();
    void showConnectionError();
    void hideConnectionError();
    // The retry button: what failed is asked for again.
    void retryTapped(ui::Control& sender);
    void setupView();
    void setupToolbarShadow();
    // The visitor counter's page; it waits for the web view, and shows nothing yet.
    void loadWhosAmungUs();

    // The banner place under the phone's toolbar: asked for when the list appears,
    // withdrawn when it goes, its countdown paused in the background and resumed when the
    // application is active again.
    void startBanners();
    void stopBanners();
    void pauseBanner();
    void startBanner();
    // A banner from the service for "iphone_main": an "admob" one is parked above the view
    // in an ad view until its ad arrives; the pad and other networks show nothing.
    void loadBanner(std::shared_ptr<SVBanner> banner);
    void closeBanner();
    void showBannerAnimated(bool animated);
    void hideBannerAnimated(bool animated);
    void loadiPhoneHTMLTopBanner();
    void adViewDidReceiveAd(sdk::AdBannerView& adView) override;
    void didFailToReceiveAdWithError(sdk::AdBannerView& adView, const foundation::Error& error) override;
    const std::shared_ptr<SVBanner>& currentBanner() const { return _currentBanner; }
    const std::shared_ptr<sdk::AdBannerView>& bannerView() const { return _bannerView; }
    const std::shared_ptr<SVHTMLBannerView>& bannerWebView() const { return _bannerWebView; }
    std::shared_ptr<ui::View> bannerGenericView() const { return _bannerGenericView.lock(); }

private:
    std::shared_ptr<FirstViewController> self();
    bool isCardStyle() const;
    // Blocks for a client that only act while it is still the screen's client; a failure
    // that is the client's own cancellation is not a failure of the listing.
    std::function<void()> reportFrom(const std::shared_ptr<TQWPPostRequest>& request, void (FirstViewController::*handler)());
    std::function<void(const foundation::Error*)> failureFrom(
        const std::shared_ptr<TQWPPostRequest>& request, void (FirstViewController::*handler)(const foundation::Error*));
    void firstPageLoaded();
    void firstPageFailed(const foundation::Error* error);
    void pageLoaded();
    void pageFailed(const foundation::Error* error);
    void requestNextPage();
    // Cancels the running client and starts a new one for a first page, whose reports go
    // to the two handlers; what the retry button repeats is `retry`.
    std::shared_ptr<TQWPPostRequest> replaceClient(void (FirstViewController::*loaded)(),
        void (FirstViewController::*failed)(const foundation::Error*), std::function<void()> retry);
    void categoryLoaded();
    void categoryFailed(const foundation::Error* error);
    void searchFor(const std::string& text);
    void searchLoaded();
    void searchFailed(const foundation::Error* error);
    void listingFailed(const foundation::Error* error);
    void centreDropdown();
    void dropLastSearchBar();
    void addBannerView(const std::shared_ptr<ui::View>& banner);
    void placeBanner(bool shown, bool animated);
    void bannerExpired();
    void bannerInternetStatusChanged(bool reachable);
    // Empties the table at once, fading its rows out.
    void removeSectionsAnimated();
    void showWelcomeScreen();
    void setDropdownTitle(const std::string& title);
    void observeNotifications();
    void resetBarInternetMonitoring();
    void visualizationChanged();
    void reloadTable();

    std::shared_ptr<ui::TableViewCell> extendedCellForTableView(ui::TableView& tableView, const ui::IndexPath& indexPath);
    std::shared_ptr<ui::TableViewCell> normalCellForTableView(ui::TableView& tableView, const ui::IndexPath& indexPath);
    void fillCell(KRArticleCell& cell, const Article& article);
    void watchMenu(const std::shared_ptr<KRArticleCell>& cell);
    std::shared_ptr<KRTagView> tagViewForSection(int section);
    void fadeTags(double alpha);

    std::shared_ptr<ZNNoInternetBar> _noInternetBar;
    std::weak_ptr<KRArticleCell> _selectedCell;
    std::shared_ptr<ZNLoaderView> _loaderView;
    std::shared_ptr<ui::RefreshControl> _refreshControl;
    std::shared_ptr<ui::SearchBar> _lastSearchBar;
    KRArticleListing _listing;
    std::vector<std::shared_ptr<KRTagView>> _tagViews;
    std::shared_ptr<TQWPPostRequest> _mainRequest;
    bool _requestingArticles = false;
    bool _firstArticlesRequest = false;
    std::shared_ptr<ArticleController> _articleController;
    bool _favouriteSelected = false;
    std::weak_ptr<MainController> _mainController;
    // What the retry button asks for again: the page that failed.
    std::function<void()> _retry;
    // What it asks for otherwise: the first page of the listing shown.
    std::function<void()> _retryListing;
    std::vector<foundation::ObservationToken> _observers;
    std::shared_ptr<ZNPopoverController> _popoverCategoriesController;
    std::shared_ptr<ZNPopoverController> _settingsPopover;
    std::shared_ptr<ui::PopoverController> _appsPopover;
    std::shared_ptr<SVBanner> _currentBanner;
    std::shared_ptr<sdk::AdBannerView> _bannerView;
    std::shared_ptr<SVHTMLBannerView> _bannerWebView;
    // Whichever of the two the place shows.
    std::weak_ptr<ui::View> _bannerGenericView;
};
