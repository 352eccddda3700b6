#include "tools/gallery/ListsScreens.h"

#include "kit/KRSelectView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Window.h"
#include "core/KestravaManager.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestKit.h"
#include "screens/CategoriesController.h"
#include "screens/FavouritesController.h"
#include "screens/FirstViewController.h"
#include "screens/SettingsController.h"
#include "store/Article.h"
#include "tools/gallery/Gallery.h"
#include "tools/gallery/PopoverScreens.h"

namespace gallery {

bool categories(Session& session)
{
    auto list = listInStyle(session, true);
    if (!session.isPad()) {
        auto categories = std::make_shared<CategoriesController>("CategoriesController");
        categories->setArticleListController(list);
        present(session, categories, {280, 400}, list->_categoryDropdownButton);
        return true;
    }
    auto root = padRootWindow(session);
    if (!root)
        return false;
    auto categories = std::make_shared<CategoriesController>("CategoriesController_iPad");
    categories->setArticleListController(list);
    auto screen = root->subviews().front();
    auto panel = categories->view();
    panel->setFrame(gfx::Rect(0, 0, 300, screen->bounds().height()));
    screen->addSubview(panel);
    session.keep(categories);
    session.advance(0.5);
    return true;
}

bool settings(Session& session)
{
    auto list = listInStyle(session, true);
    if (!session.isPad()) {
        require(list->_settingsButton != nullptr, "the list's bar has no settings button");
        ui::testing::tap(list->_settingsButton);
        session.advance(0.5);
        auto popover = list->settingsPopover();
        require(popover != nullptr, "the settings button opened nothing");
        popover->view()->layoutIfNeeded();
        session.advance(0.5);
        return true;
    }
    auto settings = std::make_shared<SettingsController>(ui::TableViewStyle::Grouped);
    settings->setRootController(list);
    auto root = padRootWindow(session);
    if (!root)
        return false;
    present(session, settings, {320, 400}, padToolbarButton(*root, ui::BarButtonItem::withTitle("Settings")));
    // The login row fades into its logged-out state once it is handed out.
    settings->tableView()->layoutIfNeeded();
    session.advance(0.5);
    return true;
}

bool favourites(Session& session)
{
    auto list = listInStyle(session, true);
    auto newest = KestravaManager::lastArticlesWithLimit(3);
    require(!newest.empty(), "no article was stored");
    for (const auto& article : newest)
        article->setFavouriteWithBOOL(true);
    auto favourites = std::make_shared<FavouritesController>();
    if (!session.isPad()) {
        auto navigation = list->navigationController();
        require(navigation != nullptr, "the list is in no navigation controller");
        navigation->pushViewController(favourites, false);
    } else {
        auto root = padRootWindow(session);
        if (!root)
            return false;
        auto screen = root->subviews().front();
        favourites->view()->setFrame(screen->bounds());
        screen->addSubview(favourites->view());
        session.keep(favourites);
    }
    require(session.waitFor([&] { return favourites->tableView()->visibleCells().size() == newest.size(); }),
        "the favourites did not show");
    session.advance(1.0);
    return true;
}

} // namespace gallery
