/*
 * Brings up the categories, settings and favourites screens for the gallery. Each function starts
 * from listInStyle(), which launches the reader and clears the first-run overlay, then branches on
 * isPad(): the phone path works on the list it got back, the tablet path on the root and its
 * window. A false result means that the tablet's root window does not match the device's
 * orientation; a step that fails throws through require(). Time moves only by hand, so each tap is
 * followed by an advance() before the next step relies on its effect.
 */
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
#include "screens/MainController.h"
#include "screens/SettingsController.h"
#include "store/Article.h"
#include "tools/gallery/Gallery.h"
#include "tools/gallery/PopoverScreens.h"

namespace gallery {

// On the iPad the root's categories panel, uncovered by the toolbar's article-list button
// once a row's tap has brought the article panel forward.
bool categories(Session& session)
{
    auto list = listInStyle(session, true);
    if (!session.isPad()) {
        auto categories = std::make_shared<CategoriesController>("CategoriesController");
        categories->setArticleListController(list);
        present(session, categories, {280, 400}, list->_categoryDropdownButton);
        return true;
    }
    if (!padRootWindow(session))
        return false;
    require(ui::testing::tapRow(list->tableView(), ui::IndexPath::indexPathForRow(0, 0)), "the first row does not take taps");
    session.advance(1.0);
    require(ui::testing::tap(padRoot()->_articleListButton), "the article-list button does not take taps");
    session.advance(1.0);
    return true;
}

// On the iPad the popover of the root's settings button.
bool settings(Session& session)
{
    auto list = listInStyle(session, true);
    if (!session.isPad()) {
        require(list->_settingsButton != nullptr, "the list's bar has no settings button");
        ui::testing::tap(list->_settingsButton);
        session.advance(0.5);
        auto popover = list->settingsPopover();
        require(popover != nullptr, "the settings button opened nothing");
        // Layout comes before the clock, as on the tablet below, so that a fade started by handing
        // out the rows has run out by the end.
        popover->view()->layoutIfNeeded();
        session.advance(0.5);
        return true;
    }
    if (!padRootWindow(session))
        return false;
    auto root = padRoot();
    require(ui::testing::tap(root->_settingsButton), "the settings button does not take taps");
    session.advance(0.5);
    auto popover = root->popoverSettingsController();
    require(popover && popover->isPresented(), "the settings popover did not show");
    auto settings = std::dynamic_pointer_cast<SettingsController>(popover->viewController());
    require(settings != nullptr, "the popover shows no settings");
    // The login row fades into its logged-out state once it is handed out.
    settings->tableView()->layoutIfNeeded();
    session.advance(0.5);
    return true;
}

bool favourites(Session& session)
{
    auto list = listInStyle(session, true);
    // Three is an upper limit: with two articles stored, two are marked and the wait below looks
    // for two rows.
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
        // front() is valid because padRootWindow() throws on a window without subviews.
        auto screen = root->subviews().front();
        favourites->view()->setFrame(screen->bounds());
        screen->addSubview(favourites->view());
        // Only the view went into the window, so the session holds the controller beyond this
        // function.
        session.keep(favourites);
    }
    // The counts must be equal, so every marked article needs a row in view at the same time.
    require(session.waitFor([&] { return favourites->tableView()->visibleCells().size() == newest.size(); }),
        "the favourites did not show");
    session.advance(1.0);
    return true;
}

} // namespace gallery
