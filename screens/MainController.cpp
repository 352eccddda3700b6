/*
 * Builds a stack of panels and sends nearly every later change through one layout pass. The
 * factory makes the panels, stacks them, adds a banner if configured and runs setupView, which
 * rereads the banner flag before the pass. The pass places toolbar, banner and stack before it
 * sizes the panels, because they take their height from the stack. A new article, a web page
 * opening or closing, a rotation and a change in the banner's connection all lead back to it.
 * _firstTimeLoaded stays true until the first article and governs the launch overlay and whether
 * the article panel comes forward.
 */
#include "screens/MainController.h"

#include "core/KestravaManager.h"
#include "kit/KRToolbar.h"
#include "kit/SVWelcomeScreen.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "screens/ArticleController.h"
#include "screens/CategoriesController.h"
#include "screens/FirstViewController.h"
#include "screens/LaunchOverlayHost.h"
#include "screens/SettingsController.h"
#include "screens/WebController.h"
#include "service/SVHTMLBannerView.h"

namespace {

// Equal to bannerY in the header, so the banner starts where the toolbar ends; change the two
// together.
constexpr double toolbarHeight = 48;
// The height of the screen below the status bar, in each orientation.
constexpr double portraitHeight = 1004;
constexpr double landscapeHeight = 748;
// Each height above is the other orientation's width less 20 for the status bar: 1024 - 20 = 1004
// and 768 - 20 = 748.
constexpr double portraitWidth = 768;
constexpr double landscapeWidth = 1024;
// The same figure as the width of the categories panel, which is the stack's root.
constexpr double largeLeftInset = 270;
constexpr double categoriesWidth = 270;

constexpr double toolbarButtonWidth = 90;
constexpr double toolbarButtonHeight = 35;
constexpr double toolbarButtonMargin = 10;

bool isPortrait(foundation::InterfaceOrientation orientation)
{
    return orientation == foundation::InterfaceOrientation::Portrait
        || orientation == foundation::InterfaceOrientation::PortraitUpsideDown;
}

// A button of the toolbar: white text on the bar widgets' rounded background, which keeps
// its ends and stretches in between.
std::shared_ptr<ui::Button> toolbarButton(const std::string& title, double x)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The button is centred in the bar: (48 - 35) / 2 puts its top at 6.5.
    button->setFrame(gfx::Rect(x, (toolbarHeight - toolbarButtonHeight) / 2, toolbarButtonWidth, toolbarButtonHeight));
    auto background = [](const char* name) {
        auto image = gfx::Image::imageNamed(name);
        // The insets mark the fixed ends. A picture that cannot be found gives a null background
        // instead of a null dereference.
        return image ? image->resizableImage({8, 10, 8, 10}) : nullptr;
    };
    button->setBackgroundImage(background("SVCategoriesButton.png"), ui::ControlStateNormal);
    button->setBackgroundImage(background("SVCategoriesButton_pushed.png"), ui::ControlStateHighlighted);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleFont(gfx::Font("Helvetica-Bold", 14));
    button->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::grey(0.8), ui::ControlStateHighlighted);
    return button;
}

// Constructing this object at start-up ties the builder to the layout name, which must match the
// nib name the controller is created with.
const ui::LayoutRegistration layout("MainController_iPad", MainController::buildLayout);

} // namespace

std::shared_ptr<ui::View> MainController::buildLayout(ui::LayoutBuilder& layout)
{
    const gfx::Rect screen = ui::Screen::main().bounds();
    const gfx::Rect frame(0, 0, screen.width(), screen.height() - 20);
    auto flexible = ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight;
    auto view = layout.add(std::make_shared<ui::View>(frame));
    view->setAutoresizingMask(flexible);
    view->setBackgroundColor(gfx::Color::grey(0.2));

    auto background = layout.add(std::make_shared<ui::ImageView>(frame));
    background->setAutoresizingMask(flexible);
    background->setContentMode(ui::ContentMode::ScaleToFill);
    view->addSubview(background);

    const double width = frame.width();
    auto toolbar = layout.add(std::make_shared<KRToolbar>(gfx::Rect(0, 0, width, toolbarHeight)));
    toolbar->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    toolbar->setTintColor(KestravaManager::kestravaUISearchBarColor().value_or(gfx::Color(0.16, 0.2, 0.27)));
    auto list = layout.add(toolbarButton(foundation::localized("Articles"), toolbarButtonMargin));
    list->setAutoresizingMask(ui::ViewAutoresizingFlexibleRightMargin);
    // Positions are counted from the right edge: at a width of 768, Settings starts at 668 and
    // Reload at 568.
    const double settingsX = width - toolbarButtonMargin - toolbarButtonWidth;
    auto settings = layout.add(toolbarButton(foundation::localized("Settings"), settingsX));
    auto reload = layout.add(toolbarButton(foundation::localized("Reload"), settingsX - toolbarButtonMargin - toolbarButtonWidth));
    for (const auto& button : {list, reload, settings}) {
        // The list button stays at the left edge, while the other two have a flexible left margin
        // and follow the right edge when the toolbar changes width.
        if (button != list)
            button->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin);
        toolbar->addSubview(button);
    }
    view->addSubview(toolbar);

    // Without an owner of this class the views are still built, but no outlet is set and the
    // buttons do nothing.
    if (auto owner = layout.ownerAs<MainController>()) {
        owner->_toolbar = toolbar;
        owner->_backgroundImageView = background;
        owner->_settingsButton = settings;
        owner->_reloadButton = reload;
        owner->_articleListButton = list;
        // The controller owns the buttons and the buttons own these actions, so a strong pointer
        // in an action would form a cycle and keep the controller alive.
        std::weak_ptr<MainController> weak = owner;
        settings->addAction([weak](ui::Control& sender) {
            if (auto root = weak.lock())
                root->showSettings(sender.shared_from_this());
        }, ui::ControlEventTouchUpInside, owner.get());
        reload->addAction([weak](ui::Control& sender) {
            if (auto root = weak.lock())
                root->relaod(&sender);
        }, ui::ControlEventTouchUpInside, owner.get());
        list->addAction([weak](ui::Control& sender) {
            if (auto root = weak.lock())
                root->showArticleList(&sender);
        }, ui::ControlEventTouchUpInside, owner.get());
    }
    return view;
}

std::shared_ptr<MainController> MainController::initWithNibName(std::string nibName, std::shared_ptr<foundation::Bundle> bundle)
{
    auto controller = std::make_shared<MainController>(Key{}, std::move(nibName), std::move(bundle));
    // Decides whether a banner is made at all and whether the panels are shortened for it.
    // setupView later overwrites the flag with the manager's current answer, which is why the
    // layout pass also checks that a banner view exists.
    controller->_htmlBannerEnabled = KestravaManager::bannersEnable() && KestravaManager::articleHTMLBannersEnable();
    // These steps need a shared pointer to the controller, so they cannot run in its constructor.
    // The order matters too: the stack is built from the panels, and the final pass places what
    // the earlier steps made.
    controller->makePanels();
    controller->makeStack();
    if (controller->_htmlBannerEnabled)
        controller->makeBanner();
    controller->setupView();
    return controller;
}

MainController::MainController(Key, std::string nibName, std::shared_ptr<foundation::Bundle> bundle)
    : ui::ViewController(std::move(nibName), std::move(bundle))
{
}

std::shared_ptr<MainController> MainController::self()
{
    // Valid only once a shared pointer owns the controller; called from the constructor,
    // shared_from_this would throw.
    return std::static_pointer_cast<MainController>(shared_from_this());
}

void MainController::makePanels()
{
    _articleListController = std::make_shared<FirstViewController>("FirstViewController_iPad");
    // The article list must exist first, because the categories and the article controller are
    // both handed a pointer to it.
    _articleListController->setMainController(self());
    _categoriesController = std::make_shared<CategoriesController>("CategoriesController_iPad");
    _categoriesController->setArticleListController(_articleListController);
    _currentArticleController = std::make_shared<ArticleController>("ArticleController_iPad");
    _currentArticleController->setFirstViewController(_articleListController);
    if (!_htmlBannerEnabled)
        return;
    // Room for the banner and its gap above the panels.
    const std::shared_ptr<ui::ViewController> panels[] = {_articleListController, _categoriesController, _currentArticleController};
    for (const auto& panel : panels) {
        auto view = panel->view();
        view->setAutoresizingMask(ui::ViewAutoresizingNone);
        gfx::Rect frame = view->frame();
        // Takes off 90 + 8 = 98 points. Autoresizing is switched off above so that this height is
        // not stretched back.
        frame.size.height -= bannerHeight + bannerGap;
        view->setFrame(frame);
    }
}

void MainController::makeStack()
{
    // The categories become the root panel, and the pushes below set the order above it: list
    // first, then article.
    _mainStack = std::make_shared<ui::StackedPanelsController>(_categoriesController);
    _mainStack->view()->setAutoresizingMask(ui::ViewAutoresizingNone);
    _mainStack->setDelegate(std::weak_ptr<MainController>(self()));
    _mainStack->setLargeLeftInset(largeLeftInset);
    _mainStack->setLeftInset(0);
    _mainStack->pushPanel(_articleListController, false);
    _mainStack->pushPanel(_currentArticleController, false);
    addChildViewController(_mainStack);
    // Loading the view is what fills the _toolbar outlet, so the view is fetched before the outlet
    // is tested.
    auto root = view();
    // The stack goes beneath the toolbar, so a panel cannot cover the buttons.
    if (_toolbar)
        root->insertSubviewBelowSubview(_mainStack->view(), _toolbar);
    else
        root->addSubview(_mainStack->view());
}

void MainController::makeBanner()
{
    auto banner = SVHTMLBannerView::initWithFrame(gfx::Rect(0, bannerY, bannerWidth, bannerHeight));
    banner->setOpaque(false);
    banner->setBackgroundColor(gfx::Color::clear());
    _topHTMLBannerView = banner;
    view()->addSubview(banner);
    banner->loadStaticHTMLFromPosition(bannerPosition);
    // The platform's opener takes only http and https URLs: a banner cannot start anything else.
    banner->setClickedBlock([](const foundation::URL& url) { ui::Application::shared().openURL(url); });
    // The banner belongs to the controller and keeps this block, so the block holds the controller
    // weakly to avoid a cycle.
    banner->setInternetStatusChangedBlock([weak = std::weak_ptr<MainController>(self())](bool reachable) {
        if (auto root = weak.lock())
            root->bannerInternetStatusChanged(reachable);
    });
}

void MainController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    setupView();
}

void MainController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // Until the first article has arrived, each appearance brings the list forward and asks for
    // the overlay again; afterwards the method ends here.
    if (!_firstTimeLoaded)
        return;
    if (_mainStack)
        _mainStack->bringPanelToFront(_articleListController, true);
    // The cast gives null when the application's delegate does not implement the overlay
    // interface, and then no overlay is requested.
    auto host = std::dynamic_pointer_cast<LaunchOverlayHost>(ui::Application::shared().delegatePointer());
    if (host)
        host->initLoaderViewInController(navigationController());
}

void MainController::addArticleToArticlesStack(const std::shared_ptr<Article>& article)
{
    // An open web page lies above the article panel and would hide the new article.
    closeWebPanel();
    _currentArticleController->setArticle(article);
    // The first article, which the list hands over after its first listing, fills the
    // panel without moving the panels, so the list stays in view.
    if (!_firstTimeLoaded && _mainStack)
        _mainStack->bringPanelToFront(_currentArticleController, true);
    _currentArticleController->loadArticle();
    // Cleared only after the test above has used it; from the second article on, the panel is
    // brought forward.
    _firstTimeLoaded = false;
    setupView();
}

void MainController::openWebURL(const foundation::URL& url)
{
    // At most one web panel exists: opening a second page removes the first before the member is
    // filled again.
    closeWebPanel();
    _webController = std::make_shared<WebController>("WebController_iPad");
    _webController->setUrl(url);
    // The page's own close control takes the panel away.
    _webController->setClosedBlock([weak = std::weak_ptr<MainController>(self())] {
        if (auto root = weak.lock()) {
            root->closeWebPanel();
            root->setupView();
        }
    });
    if (_mainStack)
        _mainStack->pushPanel(_webController, true);
    // The new panel gets its width, height and shadow only in this pass, which sizes a web panel
    // when _webController is set.
    setupView();
}

void MainController::closeWebPanel()
{
    // Moving the pointer out empties the member before the panel is popped, so a nested call finds
    // nothing to close and returns, and a later layout pass skips the web panel.
    auto web = std::move(_webController);
    if (!web)
        return;
    if (_mainStack)
        _mainStack->popPanel(web, true);
    // The close request can come from the web controller's own block, so the controller must
    // outlive the call that is still running inside it.
    foundation::RunLoop::main().keepAliveUntilEndOfTurn(web);
}

void MainController::showSettings(const std::shared_ptr<ui::View>& sender)
{
    auto settings = std::make_shared<SettingsController>(ui::TableViewStyle::Grouped);
    settings->setRootController(_articleListController);
    auto popover = ZNPopoverController::initWithViewController(settings, std::weak_ptr<MainController>(self()));
    popover->setContentSize({settingsPopoverWidth, settingsPopoverHeight});
    popover->setArrowDirection(ZNPopoverArrowDirectionUp);
    // The member keeps the popover alive while it is shown, and it is set before presenting so
    // that the dismissal callback can recognise the popover.
    _popoverSettingsController = popover;
    popover->presentPopoverFromView(sender);
}

void MainController::popoverControllerDidDismissPopover(ZNPopoverController& popover)
{
    // A report from a popover that has since been replaced must not release the current one.
    if (&popover != _popoverSettingsController.get())
        return;
    // The popover is still reporting: it goes at the end of the turn.
    foundation::RunLoop::main().keepAliveUntilEndOfTurn(std::move(_popoverSettingsController));
}

void MainController::relaod(ui::LayoutObject*)
{
    // The list is reloaded before it is brought forward, and the article panel keeps its article.
    _articleListController->reloadArticleList();
    if (_mainStack)
        _mainStack->bringPanelToFront(_articleListController, true);
}

void MainController::showArticleList(ui::LayoutObject*)
{
    if (!_mainStack)
        return;
    // In portrait the list itself comes forward; in landscape the panels move aside to show the
    // categories beneath.
    if (isPortrait(interfaceOrientation()))
        _mainStack->bringPanelToFront(_articleListController, true);
    else
        _mainStack->uncoverRootPanel(true);
}

void MainController::setupView()
{
    // Read again on each pass, so a change in the manager's answer takes effect at the next layout
    // without a restart.
    _htmlBannerEnabled = KestravaManager::defaultManager()->showiPadStaticHTMLTopBanner();
    setupViewWithOrientation(interfaceOrientation());
}

void MainController::setupViewWithOrientation(foundation::InterfaceOrientation orientation)
{
    // Until the layout has loaded (its loading runs this pass again) there is nothing to place.
    if (!isViewLoaded() || !_mainStack)
        return;
    const bool portrait = isPortrait(interfaceOrientation());
    const double toolbarHeightNow = _toolbar ? _toolbar->frame().height() : 0;
    if (_toolbar)
        _toolbar->setFrame(gfx::Rect(0, 0, portrait ? portraitWidth : landscapeWidth, toolbarHeightNow));
    if (_backgroundImageView)
        _backgroundImageView->setImage(gfx::Image::imageNamed(portrait ? "SVBackground_iPad.jpg" : "SVBackgroundLand_iPad.jpg"));

    // The panels end at the bottom of the screen: below the toolbar (and the banner) they
    // have the rest of the root view's height.
    const gfx::Rect bounds = view()->bounds();
    double top = toolbarHeightNow;
    gfx::Rect stackFrame(bounds.origin.x, top, bounds.width(), bounds.height() - top);
    // In portrait, with a 48 point toolbar, the panels start at 48 + 90 + 8 = 146 and get 1004 -
    // 146 = 858 points; in landscape they get 748 - 146 = 602. On a view 768 wide the banner is
    // centred at (768 - 730) / 2 = 19.
    if (_htmlBannerEnabled && _topHTMLBannerView) {
        gfx::Rect banner = _topHTMLBannerView->frame();
        top = toolbarHeightNow + banner.height() + bannerGap;
        stackFrame.origin.y = top;
        stackFrame.size.height = (isPortrait(orientation) ? portraitHeight : landscapeHeight) - top;
        banner.origin.x = (bounds.width() - banner.width()) / 2;
        _topHTMLBannerView->setFrame(banner);
    }
    // Must come before the panels are sized, because panelHeight reads this frame.
    _mainStack->view()->setFrame(stackFrame);

    const auto current = interfaceOrientation();
    setupCategories(current);
    setupArticleList(current);
    setupArticle(current);
    setupWeb(current);
    // Runs last, once each panel has its new width and height.
    _mainStack->layoutPanels();
}

double MainController::panelHeight() const
{
    // Returns 0 while there is no stack or its view is not loaded, instead of forcing the view to
    // load.
    return _mainStack && _mainStack->isViewLoaded() ? _mainStack->view()->frame().height() : 0;
}

void MainController::sizePanel(const ui::ViewController& panel, double width, std::optional<gfx::Size> shadowOffset,
    double shadowRadius)
{
    if (!_mainStack)
        return;
    // The size is set before the shadow, whose path is taken from the wrapper's bounds at that
    // moment and does not follow later changes.
    _mainStack->setPanelWidth(panel, width);
    _mainStack->setPanelHeight(panel, panelHeight());
    auto wrapper = _mainStack->wrapperOfPanel(panel);
    // No offset means no shadow: the panel is sized and the layer left alone.
    if (!wrapper || !shadowOffset)
        return;
    const auto& layer = wrapper->layer();
    layer->setShadowOpacity(1.0);
    layer->setShadowOffset(*shadowOffset);
    layer->setShadowRadius(shadowRadius);
    layer->setShadowPath(gfx::Path::rect(wrapper->bounds()));
}

void MainController::setupCategories(foundation::InterfaceOrientation)
{
    // The root panel has the same width in both orientations, and with no shadow offset the radius
    // of 0 is not used.
    sizePanel(*_categoriesController, categoriesWidth, std::nullopt, 0);
}

void MainController::setupArticleList(foundation::InterfaceOrientation orientation)
{
    // The negative horizontal offset throws the shadow to the left, onto the panel underneath.
    sizePanel(*_articleListController, isPortrait(orientation) ? 320 : 300, gfx::Size(-8, 0), 10);
}

void MainController::setupArticle(foundation::InterfaceOrientation orientation)
{
    // In portrait the article fills the whole 768 point width; in landscape its 720 and the list's
    // 300 add up to 1020 of 1024.
    sizePanel(*_currentArticleController, isPortrait(orientation) ? 768 : 720, gfx::Size(-5, 0), 5);
}

void MainController::setupWeb(foundation::InterfaceOrientation orientation)
{
    if (_webController)
        sizePanel(*_webController, isPortrait(orientation) ? 760 : 720, gfx::Size(-5, 0), 5);
}

bool MainController::shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation)
{
    // Asked only so that the article panel lays itself out; every orientation is taken.
    _currentArticleController->shouldAutorotateToInterfaceOrientation(orientation);
    if (_mainStack) {
        // The two controllers have different types, so each is converted to the common base
        // pointer. The result is a temporary, which the const reference keeps alive to the end of
        // the block.
        const auto& forward = isPortrait(orientation) ? std::shared_ptr<ui::ViewController>(_currentArticleController)
                                                      : std::shared_ptr<ui::ViewController>(_articleListController);
        _mainStack->bringPanelToFront(forward, true);
    }
    return true;
}

void MainController::willAnimateRotationToInterfaceOrientation(foundation::InterfaceOrientation orientation, double duration)
{
    // Frames set inside the block change with the rotation's own duration. The weak pointer turns
    // the block into a no-op if the controller has gone.
    ui::View::animateWithDuration(duration, [weak = std::weak_ptr<MainController>(self()), orientation] {
        auto root = weak.lock();
        if (!root)
            return;
        root->setupViewWithOrientation(orientation);
        root->relayoutWelcomeScreen();
    });
}

void MainController::didRotateFromInterfaceOrientation(foundation::InterfaceOrientation)
{
    // Repeats the welcome screen's layout once the rotation has finished, after the pass made
    // during the animation.
    relayoutWelcomeScreen();
}

void MainController::relayoutWelcomeScreen()
{
    SVWelcomeScreen::defaultScreen()->setupView();
}

void MainController::stackedPanelsDidPanPanel(ui::StackedPanelsController&, ui::ViewController& panel, double)
{
    // A panel dragged aside takes the keyboard away from an open comment field.
    if (&panel == _currentArticleController.get())
        _currentArticleController->hideComments();
}

void MainController::bannerInternetStatusChanged(bool reachable)
{
    // The local copy keeps the banner alive for the whole call, even if the member changes
    // meanwhile.
    auto banner = _topHTMLBannerView;
    if (!banner)
        return;
    // The callback runs the full layout pass, so the panels take over or give back the banner's
    // space according to the flag read at that time.
    banner->followInternetStatus(reachable, bannerPosition, bannerReloadInterval,
        [weak = std::weak_ptr<MainController>(self())] {
            if (auto root = weak.lock())
                root->setupView();
        });
}
