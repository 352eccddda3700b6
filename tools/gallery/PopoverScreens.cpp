/*
 * Brings up a plain popover, the share menu and the apps list, and holds the helpers that other
 * tablet and popover screens share. Each screen starts from loadedList(), so the list is up and at
 * least one article is stored. On the tablet padRootWindow() then decides whether to go on: its
 * null becomes the screen's false. present() shows content in a ZNPopoverController, while the
 * tablet's apps list builds a ui::PopoverController itself. Both kinds are handed to the session,
 * which keeps them alive after the function returns.
 */
#include "tools/gallery/PopoverScreens.h"

#include "app/ZNAppDelegate.h"
#include "core/KestravaManager.h"
#include "kit/KRSelectView.h"
#include "kit/KRToolbar.h"
#include "kit/ZNPopoverController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Window.h"
#include "platform/ui/TestKit.h"
#include "screens/AppsListController.h"
#include "screens/ArticleController.h"
#include "screens/FirstViewController.h"
#include "screens/MainController.h"
#include "screens/ShareListController.h"
#include "store/Article.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

namespace {

// A plain content controller, white under its title.
std::shared_ptr<ui::ViewController> titledContent(const std::string& title)
{
    auto content = std::make_shared<ui::ViewController>();
    content->setTitle(title);
    content->view()->setBackgroundColor(gfx::Color::white());
    return content;
}

// The list with its first listing, the first-run overlay tapped away.
std::shared_ptr<FirstViewController> loadedList(Session& session)
{
    auto list = listInStyle(session, true);
    // shareMenu() calls front() on the same query, which is only valid when the result is not
    // empty.
    require(!KestravaManager::lastArticlesWithLimit(1).empty(), "no article was stored");
    return list;
}

} // namespace

// The tablet's root window, made the key window again; nothing while the root does not turn
// to the device's orientation.
std::shared_ptr<ui::Window> padRootWindow(Session& session)
{
    auto delegate = ZNAppDelegate::appDelegate();
    auto window = delegate ? delegate->window() : nullptr;
    // A missing or empty window throws, while a wrong orientation below answers null, which
    // callers turn into a skipped screen.
    require(window && !window->subviews().empty(), "the tablet's root window has no screen");
    gfx::Rect bounds = window->bounds();
    // Compares two booleans: a landscape device with a window of 768 by 1024 gives true against
    // false and ends here, while 1024 by 768 gives true on both sides and goes on. A square window
    // counts as portrait.
    if (foundation::isLandscape(session.device().profile.orientation) != (bounds.width() > bounds.height()))
        return nullptr;
    window->makeKeyWindow();
    return window;
}

// The root's toolbar offers no apps button: a small bar of the toolbar's colour with the item
// stands in the middle of it.
std::shared_ptr<ui::View> padToolbarButton(const std::shared_ptr<ui::BarButtonItem>& item)
{
    auto rootToolbar = padRoot()->_toolbar;
    require(rootToolbar != nullptr, "the root has no toolbar");
    constexpr double width = 120;
    const gfx::Rect bar = rootToolbar->bounds();
    // Centres the small bar in the root's: in a bar 1024 wide, x is (1024 - 120) / 2 = 452. When
    // the root's bar is exactly Toolbar::height high, y is 0.
    auto toolbar = std::make_shared<KRToolbar>(
        gfx::Rect((bar.width() - width) / 2, (bar.height() - ui::Toolbar::height) / 2, width, ui::Toolbar::height));
    toolbar->setTintColor(KestravaManager::kestravaUISearchBarColor().value_or(gfx::Color(0.16, 0.2, 0.27)));
    // Flexible space on both sides of the item shares out the spare width, which keeps the button
    // in the middle.
    auto flexible = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::FlexibleSpace);
    toolbar->setItems({flexible, item, ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::FlexibleSpace)});
    rootToolbar->addSubview(toolbar);
    auto button = toolbar->viewForItem(*item);
    require(button != nullptr, "the toolbar shows no button");
    return button;
}

std::shared_ptr<ZNPopoverController> present(Session& session, const std::shared_ptr<ui::ViewController>& content,
    gfx::Size size, const std::shared_ptr<ui::View>& source)
{
    auto popover = ZNPopoverController::initWithViewController(content);
    popover->setArrowDirection(ZNPopoverArrowDirectionUp);
    popover->setShadowsHidden(true);
    popover->setContentSize(size);
    // The call takes only the source view, so direction, shadow and size have to be set before it.
    popover->presentPopoverFromView(source);
    // Several callers drop the returned pointer; the session's hold keeps the popover alive until
    // the reader ends.
    session.keep(popover);
    session.advance(0.5);
    // Being presented is not enough for a picture: the view must also have reached a window.
    require(popover->isPresented() && popover->view()->window(), "the popover did not show");
    return popover;
}

bool popoverBesideToolbarButton(Session& session)
{
    auto list = loadedList(session);
    if (!session.isPad()) {
        present(session, titledContent("Categories"), {280, 400}, list->_categoryDropdownButton);
        return true;
    }
    if (!padRootWindow(session))
        return false;
    // The settings button only anchors the arrow here; it is not tapped, so the root's own
    // settings popover stays closed.
    present(session, titledContent("Settings"), {320, 500}, padRoot()->_settingsButton);
    return true;
}

// On the iPad the article panel's share button opens it, once a row's tap has brought the
// panel forward.
bool shareMenu(Session& session)
{
    auto list = loadedList(session);
    if (session.isPad()) {
        // The orientation is checked before the tap, so a skipped screen leaves the article panel
        // alone.
        if (!padRootWindow(session))
            return false;
        require(ui::testing::tapRow(list->tableView(), ui::IndexPath::indexPathForRow(0, 0)), "the first row does not take taps");
        session.advance(1.0);
        auto article = padRoot()->currentArticleController();
        require(ui::testing::tap(article->shareButton()), "the share button does not take taps");
        session.advance(0.5);
        require(article->shareListPopover() && article->shareListPopover()->isPresented(), "the share menu did not show");
        return true;
    }
    auto menu = std::make_shared<ShareListController>();
    menu->setArticle(KestravaManager::lastArticlesWithLimit(1).front());
    menu->setMainViewController(list);
    // The menu gets its popover last because present() creates it and returns it already shown;
    // the article and the list are set before that.
    menu->setPopover(present(session, menu, {250, 280}, list->_categoryDropdownButton));
    return true;
}

bool appsList(Session& session)
{
    auto list = loadedList(session);
    auto apps = std::make_shared<AppsListController>(ui::TableViewStyle::Plain);
    if (!session.isPad()) {
        auto navigation = list->navigationController();
        require(navigation != nullptr, "the list is in no navigation controller");
        navigation->pushViewController(apps, false);
        session.advance(0.5);
        return true;
    }
    auto root = padRootWindow(session);
    if (!root)
        return false;
    auto item = ui::BarButtonItem::withTitle("Apps");
    // The returned button is not needed, but the call is: it puts the item into a toolbar on
    // screen, which gives the popover below something to point at.
    padToolbarButton(item);
    auto popover = ui::PopoverController::initWithContentViewController(apps);
    popover->setPopoverContentSize({380, 240});
    popover->presentPopoverFromBarButtonItem(item, ui::PopoverArrowDirectionUp, true);
    // Nothing else here holds the popover once the local pointer goes, so the session takes it
    // before the clock moves.
    session.keep(popover);
    session.advance(0.5);
    require(popover->isPopoverVisible(), "the apps popover did not show");
    return true;
}

} // namespace gallery
