// The gallery's screens, each reached the way a reader reaches it. A new screen is one
// more entry of the table at the end.
#include "core/KestravaManager.h"
#include "kit/SVWelcomeScreen.h"
#include "platform/ui/TestKit.h"
#include "screens/FirstViewController.h"
#include "screens/KRArticleCell.h"
#include "tools/gallery/Gallery.h"

#include <stdexcept>

namespace gallery {

namespace {

// The list as a reader first sees it, under the first-run overlay.
std::shared_ptr<FirstViewController> firstStart(Session& session, bool cards)
{
    session.launch();
    KestravaManager::defaultManager()->setExtendedVisualizationEnabled(cards);
    auto list = session.list();
    require(list != nullptr, "no article list");
    require(session.waitForList(), "the list did not load with its pictures");
    return list;
}

// The list once the reader has tapped the first-run overlay away.
std::shared_ptr<FirstViewController> listInStyle(Session& session, bool cards)
{
    auto list = firstStart(session, cards);
    if (auto overlay = SVWelcomeScreen::defaultScreen(); overlay->superview()) {
        ui::testing::tap(overlay);
        session.advance(1.0);
    }
    return list;
}

// On the iPad the overlay stands over the root, which does not show the list yet.
bool welcome(Session& session)
{
    if (session.isPad())
        return false;
    firstStart(session, true);
    require(SVWelcomeScreen::defaultScreen()->superview() != nullptr, "no first-run overlay");
    return true;
}

bool cards(Session& session)
{
    listInStyle(session, true);
    return true;
}

bool rows(Session& session)
{
    listInStyle(session, false);
    return true;
}

// A first start stores the newest posts; the next start finds no site.
bool offline(Session& session)
{
    listInStyle(session, true);
    session.quit();
    session.setSiteReachable(false);
    session.launch();
    require(session.waitForList(), "the offline list did not show");
    return true;
}

// The reader scrolls to the end of the list while the site cannot be reached.
bool connectionError(Session& session)
{
    auto list = listInStyle(session, true);
    session.setSiteReachable(false);
    auto table = list->tableView();
    for (int i = 0; i < 20 && !list->requestingArticles(); ++i) {
        ui::testing::drag(table, {0, -600});
        session.advance(1.0);
    }
    require(session.waitFor([&] { return !list->requestingArticles(); }), "the next page never ended");
    session.advance(1.0);
    require(list->errorView && !list->errorView->isHidden(), "no connection-error view");
    return true;
}

// A swipe to the right over the first row opens its option menu.
bool rowMenu(Session& session)
{
    if (session.isPad())
        return false;
    auto list = listInStyle(session, false);
    auto cells = list->tableView()->visibleCells();
    require(!cells.empty(), "no rows");
    auto cell = cells.front();
    auto width = cell->bounds().width();
    ui::testing::swipe(cell, {20, 30}, {width - 20, 34});
    session.advance(1.0);
    auto row = std::dynamic_pointer_cast<KRArticleCell>(cell);
    require(row && row->menuVisible(), "the row's menu did not open");
    return true;
}

} // namespace

void require(bool condition, const std::string& message)
{
    if (!condition)
        throw std::runtime_error(message);
}

const std::vector<Screen>& screens()
{
    static const std::vector<Screen> all = {
        {"list-cards", cards},
        {"list-rows", rows},
        {"list-offline", offline},
        {"list-connection-error", connectionError},
        {"list-row-menu", rowMenu},
        {"welcome", welcome},
    };
    return all;
}

} // namespace gallery
