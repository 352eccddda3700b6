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
#include "screens/AppsListController.h"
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

// The list with its first listing, the first-run overlay tapped away (the tablet's list
// loads in a window of its own).
std::shared_ptr<FirstViewController> loadedList(Session& session)
{
    auto list = listInStyle(session, true);
    require(!KestravaManager::lastArticlesWithLimit(1).empty(), "no article was stored");
    return list;
}

} // namespace

// The tablet's root window, made the key window again (the list has a window of its own);
// nothing while the root does not turn to the device's orientation, as it does not yet.
std::shared_ptr<ui::Window> padRootWindow(Session& session)
{
    auto delegate = ZNAppDelegate::appDelegate();
    auto window = delegate ? delegate->window() : nullptr;
    require(window && !window->subviews().empty(), "the tablet's root window has no screen");
    gfx::Rect bounds = window->bounds();
    if (foundation::isLandscape(session.device().profile.orientation) != (bounds.width() > bounds.height()))
        return nullptr;
    window->makeKeyWindow();
    return window;
}

// A toolbar with the item at its right end along the top of the root's screen.
std::shared_ptr<ui::View> padToolbarButton(ui::Window& window, const std::shared_ptr<ui::BarButtonItem>& item)
{
    auto screen = window.subviews().front();
    auto toolbar = std::make_shared<KRToolbar>(gfx::Rect(0, 0, screen->bounds().width(), ui::Toolbar::height));
    toolbar->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    toolbar->setTintColor(KestravaManager::kestravaUISearchBarColor());
    auto space = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::FixedSpace);
    space->setWidth(10);
    toolbar->setItems({ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::FlexibleSpace), item, space});
    screen->addSubview(toolbar);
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
    popover->presentPopoverFromView(source);
    session.keep(popover);
    session.advance(0.5);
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
    auto root = padRootWindow(session);
    if (!root)
        return false;
    present(session, titledContent("Settings"), {320, 500}, padToolbarButton(*root, ui::BarButtonItem::withTitle("Settings")));
    return true;
}

bool shareMenu(Session& session)
{
    auto list = loadedList(session);
    auto menu = std::make_shared<ShareListController>();
    menu->setArticle(KestravaManager::lastArticlesWithLimit(1).front());
    std::shared_ptr<ui::View> source = list->_categoryDropdownButton;
    std::shared_ptr<ui::ViewController> presenter = list;
    if (session.isPad()) {
        auto root = padRootWindow(session);
        if (!root)
            return false;
        source = padToolbarButton(*root, ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Action));
        presenter = ZNAppDelegate::appDelegate()->mainController();
    }
    menu->setMainViewController(presenter);
    menu->setPopover(present(session, menu, {250, 280}, source));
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
    padToolbarButton(*root, item);
    auto popover = ui::PopoverController::initWithContentViewController(apps);
    popover->setPopoverContentSize({380, 240});
    popover->presentPopoverFromBarButtonItem(item, ui::PopoverArrowDirectionUp, true);
    session.keep(popover);
    session.advance(0.5);
    require(popover->isPopoverVisible(), "the apps popover did not show");
    return true;
}

} // namespace gallery
