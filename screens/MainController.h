#pragma once

#include "kit/ZNPopoverController.h"
#include "platform/ui/StackedPanelsController.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace foundation {
class Bundle;
class URL;
}
namespace ui {
class Button;
class ImageView;
class LayoutBuilder;
}
class Article;
class ArticleController;
class CategoriesController;
class FirstViewController;
class SVHTMLBannerView;
class WebController;

// The iPad's root screen, kept by the application delegate for the whole run: the reader's
// screens side by side as panels of a stacked-panels container (the categories list as the
// fixed root panel, then the article list, then the article screen, and on request an
// in-app web page on top), a toolbar above them with the settings, reload and article-list
// buttons, and, when banners are configured, the static HTML banner between the toolbar
// and the panels. It sizes the panels for the orientation, brings a panel forward on
// rotation, opens the settings popover, takes the list's first article and asks the
// application delegate for the launch overlay.
//
// The panels are made and owned here; the list knows this controller weakly. Always made
// through initWithNibName. Main thread only.
class MainController : public ui::ViewController,
                       public ZNPopoverControllerDelegate,
                       public ui::StackedPanelsDelegate {
    struct Key {
        explicit Key() = default;
    };

public:
    // The banner place: its frame under the toolbar, and the gap down to the panels.
    static constexpr double bannerY = 48;
    static constexpr double bannerWidth = 730;
    static constexpr double bannerHeight = 90;
    static constexpr double bannerGap = 8;
    static constexpr const char* bannerPosition = "ipad_main_top";
    static constexpr double bannerReloadInterval = 60.0;
    static constexpr double settingsPopoverWidth = 320;
    static constexpr double settingsPopoverHeight = 500;

    // Builds the panels, the stack and the banner place, and runs a first layout pass.
    static std::shared_ptr<MainController> initWithNibName(std::string nibName,
        std::shared_ptr<foundation::Bundle> bundle = {});
    MainController(Key, std::string nibName, std::shared_ptr<foundation::Bundle> bundle);

    // The layout's builder: the root view with the background picture and the toolbar.
    static std::shared_ptr<ui::View> buildLayout(ui::LayoutBuilder& layout);

    // No article has gone into the article panel yet.
    bool firstTimeLoaded() const { return _firstTimeLoaded; }
    // Shows the article in the article panel, closing a web page panel first.
    void addArticleToArticlesStack(const std::shared_ptr<Article>& article);
    // A web page panel on top of the others, until the next article is shown.
    void openWebURL(const foundation::URL& url);

    // The toolbar's actions.
    void showSettings(const std::shared_ptr<ui::View>& sender);
    void relaod(ui::LayoutObject* sender);
    void showArticleList(ui::LayoutObject* sender);

    // Layout pass for the controller's orientation, after refreshing whether the banner
    // place takes part.
    void setupView();
    void setupViewWithOrientation(foundation::InterfaceOrientation orientation);
    void setupCategories(foundation::InterfaceOrientation orientation);
    void setupArticleList(foundation::InterfaceOrientation orientation);
    void setupArticle(foundation::InterfaceOrientation orientation);
    void setupWeb(foundation::InterfaceOrientation orientation);
    // The banner's internet status: the banner fades in or out and the panels follow.
    void bannerInternetStatusChanged(bool reachable);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The platform passes rotation calls on to the stack and so to the panels: the panels
    // hear each of them once from there, never again from here.
    bool shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation) override;
    void willAnimateRotationToInterfaceOrientation(foundation::InterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(foundation::InterfaceOrientation from) override;

    void popoverControllerDidDismissPopover(ZNPopoverController& popover) override;
    void stackedPanelsDidPanPanel(ui::StackedPanelsController& stack, ui::ViewController& panel, double offset) override;

    const std::shared_ptr<FirstViewController>& articleListController() const { return _articleListController; }
    const std::shared_ptr<CategoriesController>& categoriesController() const { return _categoriesController; }
    const std::shared_ptr<ArticleController>& currentArticleController() const { return _currentArticleController; }
    const std::shared_ptr<WebController>& webController() const { return _webController; }
    const std::shared_ptr<ZNPopoverController>& popoverSettingsController() const { return _popoverSettingsController; }
    const std::shared_ptr<SVHTMLBannerView>& topHTMLBannerView() const { return _topHTMLBannerView; }
    bool htmlBannerEnabled() const { return _htmlBannerEnabled; }
    const std::shared_ptr<ui::StackedPanelsController>& mainStack() const { return _mainStack; }
    void setMainStack(std::shared_ptr<ui::StackedPanelsController> stack) { _mainStack = std::move(stack); }

    // Outlets of the layout.
    std::shared_ptr<ui::View> _toolbar;
    std::shared_ptr<ui::ImageView> _backgroundImageView;
    std::shared_ptr<ui::Button> _settingsButton;
    std::shared_ptr<ui::Button> _reloadButton;
    std::shared_ptr<ui::Button> _articleListButton;

private:
    void makePanels();
    void makeStack();
    void makeBanner();
    void closeWebPanel();
    void relayoutWelcomeScreen();
    // The wrapper of a panel sized for the orientation, with the shadow it casts on the
    // panel before it (none for the root panel).
    void sizePanel(const ui::ViewController& panel, double width, std::optional<gfx::Size> shadowOffset, double shadowRadius);
    double panelHeight() const;
    std::shared_ptr<MainController> self();

    std::shared_ptr<FirstViewController> _articleListController;
    std::shared_ptr<CategoriesController> _categoriesController;
    std::shared_ptr<ArticleController> _currentArticleController;
    std::shared_ptr<WebController> _webController;
    std::shared_ptr<ZNPopoverController> _popoverSettingsController;
    bool _firstTimeLoaded = true;
    std::shared_ptr<SVHTMLBannerView> _topHTMLBannerView;
    bool _htmlBannerEnabled = false;
    std::shared_ptr<ui::StackedPanelsController> _mainStack;
};
