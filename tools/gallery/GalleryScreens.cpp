// The gallery's screens, each reached the way a reader reaches it. A new screen is one
// more entry of the table at the end.
#include "comments/SVCommentFieldView.h"
#include "comments/SVCommentsController.h"
#include "comments/SVWebCommentsController.h"
#include "core/KestravaManager.h"
#include "kit/SVWelcomeScreen.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/social/AccountStore.h"
#include "platform/ui/TestKit.h"
#include "screens/ArticleController.h"
#include "screens/CategoriesController.h"
#include "screens/FirstViewController.h"
#include "screens/KRArticleCell.h"
#include "screens/MainController.h"
#include "screens/WebController.h"
#include "service/SVHTMLBannerView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewImages.h"
#include "store/Article.h"
#include "tools/gallery/Gallery.h"
#include "tools/gallery/ListsScreens.h"
#include "tools/gallery/PopoverScreens.h"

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

} // namespace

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

namespace {

// On the iPad the overlay stands over the root and its panels.
bool welcome(Session& session)
{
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
    // A table still moving can reach its bottom once more, which takes the error view away
    // and asks again: the picture waits for the table at rest and the last request failed.
    require(session.waitFor([&] {
        session.advance(0.1);
        return !list->requestingArticles() && !table->isDragging() && !table->isDecelerating();
    }), "the next page never ended");
    session.advance(1.0);
    require(list->errorView && !list->errorView->isHidden(), "no connection-error view");
    return true;
}

// A swipe to the right over the first row opens its option menu.
std::shared_ptr<KRArticleCell> openRowMenu(Session& session)
{
    auto list = listInStyle(session, false);
    auto cells = list->tableView()->visibleCells();
    require(!cells.empty(), "no rows");
    auto cell = cells.front();
    auto width = cell->bounds().width();
    ui::testing::swipe(cell, {20, 30}, {width - 20, 34});
    session.advance(1.0);
    auto row = std::dynamic_pointer_cast<KRArticleCell>(cell);
    require(row && row->menuVisible(), "the row's menu did not open");
    return row;
}

// The reader searches from the bar above the first row.
bool search(Session& session)
{
    auto list = listInStyle(session, true);
    auto bar = list->_searchBar;
    require(bar != nullptr, "no search bar");
    bar->setText("the");
    list->searchBarSearchButtonClicked(*bar);
    require(session.waitForList(), "the search did not show with its pictures");
    return true;
}

// The first of the site's main categories, as the categories list hands it over (on the
// iPad the root's categories panel).
bool category(Session& session)
{
    auto list = listInStyle(session, true);
    auto categories = session.isPad() ? padRoot()->categoriesController() : std::make_shared<CategoriesController>("CategoriesController");
    categories->view();
    require(!categories->categories().empty(), "no main categories");
    list->loadCategory(categories->categories().front());
    require(session.waitForList(), "the category did not show with its pictures");
    return true;
}

bool rowMenu(Session& session)
{
    if (session.isPad())
        return false;
    openRowMenu(session);
    return true;
}

// The root in the key window, for what is shown over it.
std::shared_ptr<ui::ViewController> frontRoot(Session& session)
{
    auto root = session.rootController();
    require(root && root->view()->window(), "no root controller in a window");
    root->view()->window()->makeKeyAndVisible();
    return root;
}

// Waits until the page has loaded the article's page with its picture.
void waitForPage(Session& session, const WebController& page, const Article& article)
{
    require(session.waitFor([&] {
        session.advance(0.1);
        return page.titleLabel() && !page.titleLabel()->text().empty();
    }),
        "the post's page did not load");
    if (auto picture = article.mainBigThumbURL()) {
        session.waitFor([&] {
            session.advance(0);
            return web::ImageCache::image(*picture) != nullptr;
        });
    }
    session.advance(1.0);
}

// The newest post's page in the in-app web page, presented as the article screen opens a
// link of the site: drawn by the web view with its picture, its title in the bar.
bool webPage(Session& session)
{
    auto list = listInStyle(session, true);
    const auto& posts = list->listing().posts();
    require(!posts.empty() && posts.front()->url(), "no post to open");
    const auto& article = posts.front();
    auto root = frontRoot(session);
    auto page = std::make_shared<WebController>(session.isPad() ? "WebController_iPad" : "WebController_iPhone");
    page->setUrl(foundation::URL::URLWithString(*article->url()));
    page->setModalTransitionStyle(session.isPad() ? ui::ModalTransitionStyle::CrossDissolve : ui::ModalTransitionStyle::CoverVertical);
    root->presentViewController(page, true);
    waitForPage(session, *page, *article);
    return true;
}

// The tablet root's web page panel on top of the article panel, with the newest post's page.
bool webPagePanel(Session& session)
{
    if (!session.isPad())
        return false;
    auto list = listInStyle(session, true);
    const auto& posts = list->listing().posts();
    require(!posts.empty() && posts.front()->url(), "no post to open");
    auto url = foundation::URL::URLWithString(*posts.front()->url());
    require(url.has_value(), "the post has no valid address");
    auto root = padRoot();
    root->openWebURL(*url);
    auto page = root->webController();
    require(page != nullptr, "no web page panel");
    waitForPage(session, *page, *posts.front());
    return true;
}

// The newest post in the article screen, opened by a tap on the list's first row: pushed on
// the iPhone, brought forward in the root's article panel on the iPad.
bool article(Session& session)
{
    auto list = listInStyle(session, true);
    require(!list->listing().posts().empty(), "no post to open");
    require(ui::testing::tapRow(list->tableView(), ui::IndexPath::indexPathForRow(0, 0)), "the first row does not take taps");
    session.advance(1.0);
    auto screen = session.isPad() ? padRoot()->currentArticleController() : list->articleController();
    require(screen != nullptr, "no article screen was shown");
    require(session.waitFor([&] {
        session.advance(0.1);
        return !screen->loaderView();
    }),
        "the article page did not load");
    if (auto overlay = SVWelcomeScreen::defaultScreen(); overlay->superview()) {
        ui::testing::tap(overlay);
        session.advance(1.0);
    }
    session.advance(1.0);
    return true;
}

// The static HTML banner at the top: under the list's toolbar on the iPhone, in the root's
// banner place on the iPad, with the configuration's HTML banners on.
bool htmlBanner(Session& session)
{
    if (session.isPad()) {
        session.useHTMLBanners();
        listInStyle(session, true);
        auto banner = padRoot()->topHTMLBannerView();
        require(banner != nullptr, "the root has no banner place");
        require(session.waitFor([&] { return banner->isLoaded(); }), "the banner did not load");
        session.advance(0.5);
        return true;
    }
    auto list = listInStyle(session, true);
    auto banner = SVHTMLBannerView::initWithFrame(gfx::Rect(0, 0, 320, 50));
    banner->setOpaque(false);
    banner->setStaticPosition("iphone_main_top");
    banner->setReloadInterval(60.0);
    banner->setClickedBlock([](const foundation::URL& url) { ui::Application::shared().openURL(url); });
    list->view()->addSubview(banner);
    banner->loadStaticHTMLFromPosition(*banner->staticPosition());
    require(session.waitFor([&] { return banner->isLoaded(); }), "the banner did not load");
    session.advance(0.5);
    return true;
}

// The device's social accounts, as its system settings would hold them: a Facebook
// account, no Twitter one.
void giveTheDeviceAFacebookAccount()
{
    foundation::Value accounts = foundation::Dictionary { { "accounts",
        foundation::Array { foundation::Dictionary {
            { "type", "facebook" }, { "identifier", "demo" }, { "username", "demo.reader" }, { "oauthToken", "demo-token" } } } } };
    auto file = social::AccountStore::accountsFile();
    require(foundation::files::createDirectories(file.parent_path())
            && foundation::files::writeAtomically(file, foundation::writeJSON(accounts).value_or("")),
        "the accounts file could not be written");
}

// A sharing sheet as the reader opens it: on the iPhone from the first row's menu, on the
// iPad (whose share menu is the article screen's) over the root.
bool share(Session& session, std::shared_ptr<ui::Button> KRArticleTableCellOptionButtonsView::*button,
    void (KestravaManager::*present)(const std::shared_ptr<Article>&, const std::shared_ptr<ui::ViewController>&))
{
    if (session.isPad()) {
        auto list = listInStyle(session, true);
        giveTheDeviceAFacebookAccount();
        const auto& posts = list->listing().posts();
        require(!posts.empty(), "no post to share");
        auto root = frontRoot(session);
        (*KestravaManager::defaultManager().*present)(posts.front(), root);
        session.advance(1.0);
        require(root->presentedViewController() != nullptr, "no sheet came up");
        return true;
    }
    auto row = openRowMenu(session);
    giveTheDeviceAFacebookAccount();
    require(ui::testing::tap((*row->optionButtonsView()).*button), "the menu's button does not take taps");
    session.advance(1.0);
    auto root = session.rootController();
    require(root && root->presentedViewController() != nullptr, "no sheet came up");
    return true;
}

bool shareFacebook(Session& session)
{
    return share(session, &KRArticleTableCellOptionButtonsView::facebookButton, &KestravaManager::shareArticleWithFacebook);
}

// The device has no Twitter account: the sheet shows the notice.
bool shareTwitter(Session& session)
{
    return share(session, &KRArticleTableCellOptionButtonsView::twitterButton, &KestravaManager::shareArticleWithTwitter);
}

bool shareMail(Session& session)
{
    return share(session, &KRArticleTableCellOptionButtonsView::mailButton, &KestravaManager::shareArticleWithMail);
}

// The article screen does not offer its comments yet: the newest article's comments screen
// is pushed over the list, as that screen's comments button will push it on a phone.
template <typename Controller>
std::shared_ptr<Controller> pushComments(Session& session, const char* layout)
{
    auto list = listInStyle(session, true);
    auto navigation = list->navigationController();
    require(navigation != nullptr, "no navigation controller");
    auto articles = KestravaManager::lastArticlesWithLimit(1);
    require(!articles.empty(), "no stored article");
    auto controller = std::make_shared<Controller>(layout);
    controller->setArticle(articles.front());
    navigation->pushViewController(controller, false);
    session.advance(0.5);
    require(session.waitFor([&] {
        return controller->webView()->stringByEvaluatingJavaScriptFromString("document.title") == "Comments"
            && !controller->webView()->isLoading();
    }), "the comments page did not load");
    session.advance(1.0);
    return controller;
}

bool comments(Session& session)
{
    if (session.isPad())
        return false;
    pushComments<SVCommentsController>(session, "SVCommentsController");
    return true;
}

// A comment of two lines being written: the field has grown and rides on the keyboard.
bool commentsWriting(Session& session)
{
    if (session.isPad())
        return false;
    auto controller = pushComments<SVCommentsController>(session, "SVCommentsController");
    controller->textView()->textBecomeFirstResponder();
    ui::testing::typeText("Bellissimo!\nCi vediamo sabato.");
    session.advance(1.0);
    require(controller->keyboardIsShown(), "the keyboard did not come up");
    return true;
}

// Send without a comments login asks how to log in.
bool commentsLogin(Session& session)
{
    if (session.isPad())
        return false;
    auto controller = pushComments<SVCommentsController>(session, "SVCommentsController");
    controller->textView()->textBecomeFirstResponder();
    ui::testing::typeText("Bellissimo!");
    session.advance(1.0);
    ui::testing::tap(controller->textView()->sendButton());
    session.advance(1.0);
    require(ui::testing::visibleAlert() != nullptr, "no login alert");
    return true;
}

// The demo configures Facebook comments (switched off) and no Disqus: the Facebook page.
bool webComments(Session& session)
{
    if (session.isPad())
        return false;
    pushComments<SVWebCommentsController>(session, "SVWebCommentsController");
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
        {"list-search", search},
        {"list-category", category},
        {"welcome", welcome},
        {"comments", comments},
        {"comments-writing", commentsWriting},
        {"comments-login", commentsLogin},
        {"comments-web", webComments},
        {"web-page", webPage},
        {"web-page-panel", webPagePanel},
        {"article", article},
        {"html-banner", htmlBanner},
        {"popover", popoverBesideToolbarButton},
        {"share-menu", shareMenu},
        {"apps-list", appsList},
        {"share-facebook", shareFacebook},
        {"share-twitter", shareTwitter},
        {"share-mail", shareMail},
        {"categories", categories},
        {"settings", settings},
        {"favourites", favourites},
    };
    return all;
}

} // namespace gallery
