#pragma once

#include "kit/ZNPopoverController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sdk/AdBannerViewDelegate.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebViewDelegate.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace foundation {
class Bundle;
}
namespace ui {
class Button;
class ImageView;
class LayoutObject;
class TapGestureRecognizer;
}
namespace web {
class WebView;
}
namespace sdk {
class AdBannerView;
}
class Article;
class FirstViewController;
class SVBanner;
class SVCommentsController;
class SVWebCommentsController;
class ZNLoaderView;

// The article screen: an article's stored page in a web view. The iPhone pushes a new one
// from the list for each article it opens (layout "ArticleController_iPhone") and the
// reader swipes sideways through the list's articles, three web views standing for the
// previous, the current and the next one; the iPad root keeps one as its article panel
// ("ArticleController_iPad") with a bottom bar of comments, favourite and share buttons.
// Tapped links open the in-app web page, App Store links the system. Only the current
// page's web view has the screen as delegate. Main thread only.
class ArticleController : public ui::ViewController,
                          public web::WebViewDelegate,
                          public ui::ScrollViewDelegate,
                          public ui::GestureRecognizerDelegate,
                          public ZNPopoverControllerDelegate,
                          public sdk::AdBannerViewDelegate {
public:
    static constexpr double bottomBarHeight = 45;
    static constexpr double loaderWidth = 200;
    static constexpr double loaderHeight = 60;

    explicit ArticleController(std::string nibName = {}, std::shared_ptr<foundation::Bundle> bundle = {});
    ~ArticleController() override;

    const std::shared_ptr<Article>& article() const { return _article; }
    void setArticle(std::shared_ptr<Article> article) { _article = std::move(article); }
    const std::vector<std::shared_ptr<Article>>& articles() const { return _articles; }
    void setArticles(std::vector<std::shared_ptr<Article>> articles) { _articles = std::move(articles); }
    // A back reference: the list lives longer than the screens it opens.
    std::shared_ptr<FirstViewController> firstViewController() const { return _firstViewController.lock(); }
    void setFirstViewController(std::weak_ptr<FirstViewController> list) { _firstViewController = std::move(list); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation) override;
    void willAnimateRotationToInterfaceOrientation(foundation::InterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(foundation::InterfaceOrientation orientation) override;

    // Page composition: banner files, the article's content and the template, against the
    // site's root URL.
    void loadArticle(const std::shared_ptr<Article>& article, const std::shared_ptr<web::WebView>& webView);
    void loadArticle();
    // The composed page of the article, as loaded.
    static std::string pageForArticle(const Article* article);
    // Presents the in-app web page for the URL.
    void goToURL(const foundation::URL& url);
    void stopLoading();

    // The list grew: the pages follow the new articles.
    void refreshArticleWebViews();
    void loadTempArticles();
    void scrollToCurrentArticle();

    // Favourite, share and comments.
    void loadFavouriteButtonStar();
    void setUnsetArticleFavourite();
    void shareArticle(ui::View* sender);
    void showComments();
    void showCommentsOniPad();
    void closeDisqusComments();
    void hideComments();
    void closeController();

    bool shouldStartLoadWithRequest(web::WebView& webView, const web::URLRequest& request,
        web::WebViewNavigationType navigationType) override;
    void webViewDidFinishLoad(web::WebView& webView) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void tapOnWebView(ui::TapGestureRecognizer& recognizer);
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(ui::GestureRecognizer&, ui::GestureRecognizer&) override
    {
        return true;
    }
    void popoverControllerDidDismissPopover(ZNPopoverController& popover) override;

    // The top banner of the maker's service, when article HTML banners are off.
    void startBanners();
    void loadBanner(const std::shared_ptr<SVBanner>& banner);
    void adViewDidReceiveAd(sdk::AdBannerView& view) override;
    void didFailToReceiveAdWithError(sdk::AdBannerView& view, const foundation::Error& error) override;
    const std::shared_ptr<sdk::AdBannerView>& bannerView() const { return _bannerView; }
    const std::shared_ptr<SVBanner>& currentTopBanner() const { return _currentTopBanner; }

    // Views, for the layouts (outlets) and for tests.
    const std::shared_ptr<ui::View>& toolbar() const { return _toolbar; }
    void setToolbar(std::shared_ptr<ui::View> toolbar) { _toolbar = std::move(toolbar); }
    void setBackgroundImageView(std::shared_ptr<ui::ImageView> view) { _backgroundImageView = std::move(view); }
    const std::shared_ptr<ui::Button>& commentsButton() const { return _commentsButton; }
    void setCommentsButton(std::shared_ptr<ui::Button> button) { _commentsButton = std::move(button); }
    const std::shared_ptr<ui::Button>& favouriteButton() const { return _favouriteButton; }
    void setFavouriteButton(std::shared_ptr<ui::Button> button) { _favouriteButton = std::move(button); }
    const std::shared_ptr<ui::Button>& shareButton() const { return _shareButton; }
    void setShareButton(std::shared_ptr<ui::Button> button) { _shareButton = std::move(button); }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return _scrollView; }
    const std::shared_ptr<web::WebView>& webView() const { return _webView; }
    const std::shared_ptr<web::WebView>& leftWebView() const { return _leftWebView; }
    const std::shared_ptr<web::WebView>& rightWebView() const { return _rightWebView; }
    int webviewIndex() const { return _webviewIndex; }
    int leftWebIndex() const { return _leftWebIndex; }
    int rightWebIndex() const { return _rightWebIndex; }
    const std::shared_ptr<ui::View>& bottomBar() const { return _bottomBar; }
    const std::shared_ptr<ZNLoaderView>& loaderView() const { return _loaderView; }
    const std::shared_ptr<ZNPopoverController>& shareListPopover() const { return _shareListPopover; }
    const std::shared_ptr<SVCommentsController>& commentsController() const { return _commentsController; }
    const std::shared_ptr<SVWebCommentsController>& webCommentController() const { return _webCommentController; }

private:
    std::shared_ptr<ArticleController> self();
    bool isPad() const;
    foundation::InterfaceOrientation absoluteInterfaceOrientation() const;
    void setupViews();
    void initArticles();
    void initBottomBar();
    std::shared_ptr<web::WebView> makeWebView(bool current);
    void loadIndex(int index, const std::shared_ptr<web::WebView>& webView);
    void showCurrentArticle();
    void setupCommentsOutside(bool outside);
    void setupBottomBar(bool outside);
    void placeButtons();
    void setFavouriteButton(bool on);
    void addObservers();
    void keyboardWillShow(const foundation::Notification& notification);
    void keyboardWillHide();
    void closeBanner();
    void forgetBanners();
    void moveBanner(bool shown, bool animated);
    void placeBanner(bool shown);
    std::string topBannerPosition() const;

    std::shared_ptr<ui::View> _toolbar;
    std::shared_ptr<ui::ImageView> _backgroundImageView;
    std::shared_ptr<ZNPopoverController> _shareListPopover;
    std::shared_ptr<ui::ScrollView> _scrollView;
    std::shared_ptr<web::WebView> _webView;
    std::shared_ptr<web::WebView> _leftWebView;
    std::shared_ptr<web::WebView> _rightWebView;
    // The index of the article each web view shows, once loaded.
    std::map<const web::WebView*, int> _loadedIndex;
    int _webviewIndex = 0;
    int _leftWebIndex = -1;
    int _rightWebIndex = 1;
    // False when the article is not among the articles: it is shown alone.
    bool _paging = true;
    std::shared_ptr<ui::View> _bottomBar;
    std::shared_ptr<ui::Button> _commentsButton;
    std::shared_ptr<ui::Button> _favouriteButton;
    std::shared_ptr<ui::Button> _shareButton;
    std::shared_ptr<SVCommentsController> _commentsController;
    std::shared_ptr<SVWebCommentsController> _webCommentController;
    std::shared_ptr<ui::View> _commentsCoverView;
    double _keyboardHeight = 0;
    std::shared_ptr<ZNLoaderView> _loaderView;
    std::shared_ptr<sdk::AdBannerView> _bannerView;
    std::shared_ptr<SVBanner> _currentTopBanner;
    std::shared_ptr<ui::TapGestureRecognizer> _tapRecognizer;
    bool _webviewTapped = false;
    std::vector<foundation::ObservationToken> _observers;

    std::shared_ptr<Article> _article;
    std::vector<std::shared_ptr<Article>> _articles;
    std::weak_ptr<FirstViewController> _firstViewController;
};
