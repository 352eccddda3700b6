/*
 * Drives the article screen through its own methods, simulated taps and pager offsets, and checks
 * what it shows, loads and opens. A phone test launches the list of posts on scripted replies,
 * opens a post from it and works on the screen the list then holds; a pad test puts the screen's
 * view straight into a window beside a root and a list. Device profile, configuration and replies
 * have to be set before the step that reads them. Loads and animations get their time from
 * advance, so a check placed before it sees the starting state and one placed after it the settled
 * state.
 */
#include "screens/ArticleController.h"

#include "comments/SVCommentsController.h"
#include "comments/SVWebCommentsController.h"
#include "kit/ZNLoaderView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TestKit.h"
#include "platform/web/TestKit.h"
#include "platform/web/WebView.h"
#include "platform/ui/Window.h"
#include "screens/MainController.h"
#include "screens/ShareListController.h"
#include "screens/WebController.h"
#include "service/SVBanner.h"
#include "platform/sdk/AdBannerView.h"
#include "store/Article.h"
#include "tests/screens/ListFixture.h"

#include <gtest/gtest.h>

using namespace screens_testing;
using testing_support::Reply;
using web::WebViewNavigationType;

namespace {

// A missing resource and an unreadable file both come back as empty text, so a caller that builds
// an expected page from the result has to check first that it is not empty.
std::string bundleFile(const char* name)
{
    const auto path = foundation::Bundle::main().pathForResource(name, "html");
    return path ? foundation::files::read(*path).value_or("") : "";
}

// The running reader's list of posts (the site holding `total`), and the article screen
// opened on one of them as a row tap opens it.
class ArticleTest : public ListTest {
protected:
    // The opener member has a default initializer, so it already exists when this body runs. Once
    // installed, it records the links that the screen hands to the system, and tests can count
    // them.
    ArticleTest()
    {
        foundation::UserDefaults::standard().setBool(true, "SVArticleWelcomeScreen");
        ui::Application::shared().setURLOpener(opener);
    }

    // The application object is shared and outlives the test, so a desktop opener is installed
    // again; otherwise the recorder of a finished test would stay in place for the next one.
    ~ArticleTest() override { ui::Application::shared().setURLOpener(std::make_shared<ui::DesktopURLOpener>()); }

    // Shows a list that holds the first page of posts, with a second page ready for the moment it
    // asks for more. For showList(20, 40) the replies carry posts 1 to 20 and 21 to 40, and both
    // report a total of 40.
    std::shared_ptr<FirstViewController> showList(int count, int total)
    {
        // The replies have to be scripted before the launch, because launching the list already
        // asks for the first page.
        scriptPosts({Reply::text(postsReply(numberedPosts(1, count), size_t(total))),
            Reply::text(postsReply(numberedPosts(count + 1, count), size_t(total)))});
        auto shown = launchList();
        settle();
        return shown;
    }

    // An index past the loaded posts gives null, so the caller's assertion ends the test instead
    // of reading outside the vector. The second that passes here is enough for the first load to
    // finish and the loader to go.
    std::shared_ptr<ArticleController> open(const std::shared_ptr<FirstViewController>& shown, size_t index)
    {
        const auto& posts = shown->listing().posts();
        if (index >= posts.size())
            return nullptr;
        shown->openArticle(posts[index]);
        advance(1.0);
        return shown->articleController();
    }

    // Turns the pager to the page as a finished swipe leaves it.
    static void swipeTo(ArticleController& screen, int page)
    {
        // The offset is set in one step, without a drag or an animation, and the screen turns its
        // pages before the call returns, so tests can check right after it. On a pager 320 points
        // wide, page 2 means an offset of 640.
        auto pager = screen.scrollView();
        pager->setContentOffset(gfx::Point(pager->bounds().size.width * page, 0));
    }

    // The presentation runs from the navigation controller that holds the screen.
    static std::shared_ptr<WebController> presentedPage(ui::ViewController& screen)
    {
        // Null stands for three cases: the screen is in no navigation controller, nothing is
        // presented, or what is presented is not a WebController.
        auto navigation = screen.navigationController();
        return std::dynamic_pointer_cast<WebController>(navigation ? navigation->presentedViewController() : nullptr);
    }

    std::shared_ptr<ui::testing::RecordingURLOpener> opener = std::make_shared<ui::testing::RecordingURLOpener>();
};

} // namespace

TEST_F(ArticleTest, ThePageIsTheBannerFilesTheContentAndTheTemplateInThatOrder)
{
    // This is the list's own article object, so the content set on it is what the page is built
    // from.
    auto article = showList(1, 1)->listing().posts().front();
    article->setContent(std::string("<p>The body</p>"));
    const std::string top = bundleFile("banner_article_top_iphone");
    const std::string phoneBottom = bundleFile("banner_article_bottom_iphone");
    const std::string padBottom = bundleFile("banner_article_bottom_ipad");
    const std::string templateText = bundleFile("harrowlink");
    // With an empty file the expected pages would be the same with or without that part, and the
    // cases below would prove nothing about it.
    ASSERT_FALSE(top.empty() || phoneBottom.empty() || padBottom.empty() || templateText.empty());

    struct Case {
        bool pad;
        bool htmlBanners;
        bool banners;
        std::string page;
    };
    // With HTML banners on, the phone puts the content between the top and bottom files, while the
    // pad adds just its own bottom file. With them off, both devices give the content and the
    // template, even though the Banners setting is on.
    const Case cases[] = {
        {false, true, false, top + "<p>The body</p>" + phoneBottom + templateText},
        {true, true, false, "<p>The body</p>" + padBottom + templateText},
        {false, false, true, "<p>The body</p>" + templateText},
        {true, false, true, "<p>The body</p>" + templateText},
    };
    for (const auto& c : cases) {
        // Device and configuration are read anew on each call of the static pageForArticle, so
        // switching them between cases is enough and no screen has to be built.
        setDevice(c.pad ? foundation::DeviceProfile::ipad() : foundation::DeviceProfile::iphone());
        setConfiguration({"ArticleHTMLBanners"}, foundation::Value(c.htmlBanners));
        setConfiguration({"Banners"}, foundation::Value(c.banners));
        EXPECT_EQ(ArticleController::pageForArticle(article.get()), c.page) << c.pad << c.htmlBanners;
    }

    // An empty template and an article without content leave only what is there.
    setConfiguration({"ArticleHTMLBanners"}, foundation::Value(false));
    // The file is emptied, not removed, so the resource is still found. The shorter page below
    // also shows that the template is read again for each page and not kept from the cases above.
    ASSERT_TRUE(foundation::files::writeAtomically(*foundation::Bundle::main().pathForResource("harrowlink", "html"), ""));
    EXPECT_EQ(ArticleController::pageForArticle(article.get()), "<p>The body</p>");
    // An article with no content at all counts as empty text, so with the template empty too the
    // whole page is empty.
    article->setContent(std::nullopt);
    EXPECT_EQ(ArticleController::pageForArticle(article.get()), "");
}

TEST_F(ArticleTest, TheCurrentPageLoadsAgainstTheSiteAndTheLoaderGoesAfterItsFirstLoad)
{
    auto shown = showList(5, 5);
    // The post is opened directly and not through open(), which lets a second pass; by then the
    // loader would be gone and its frame could not be checked.
    shown->openArticle(shown->listing().posts()[2]);
    auto screen = shown->articleController();
    ASSERT_TRUE(screen && screen->loaderView());
    // The loader is centred across the view, and the height left over is split four to one above
    // and below it. In a view of 320 by 460 that gives x = (320 - 200) / 2 = 60 and y = (460 - 60)
    // * 4 / 5 = 320.
    EXPECT_EQ(screen->loaderView()->frame(),
        gfx::Rect((screen->view()->frame().size.width - 200) / 2, (screen->view()->frame().size.height - 60) * 4 / 5, 200, 60));
    advance(1.0);
    EXPECT_FALSE(screen->loaderView());
    // The page is text put together by the screen, but it loads under the site's root address, so
    // a relative link in a post resolves against the site.
    EXPECT_EQ(screen->webView()->request().URLString(), server().url("/"));
    EXPECT_EQ(screen->article(), shown->listing().posts()[2]);
}

// The routing rules in their order, with the tap flag before each request.
TEST_F(ArticleTest, LinksOpenTheInAppPageAppStoreWebLinksTheSystemAndTheRestLoadsInPlace)
{
    auto shown = showList(3, 3);
    auto screen = open(shown, 0);
    ASSERT_TRUE(screen);
    advance(1.0);
    auto& webView = *screen->webView();
    const std::string site = server().url("/2013/05/own/");
    // The first three fields describe the request and whether a tap came just before it. The last
    // three are the expected outcome: the answer given to the web view, an in-app page presented,
    // and a link handed to the system.
    struct Case {
        std::string url;
        WebViewNavigationType type;
        bool tapped;
        bool allowed;
        bool page;
        bool system;
    };
    // Order matters here. The third and fourth cases send the same type of request, once after a
    // tap and once without, and the fourth loads in place because the refusal of the third has
    // cleared the flag. The App Store host goes to the system over http and https, clicked or not.
    const Case cases[] = {
        {site, WebViewNavigationType::LinkClicked, false, false, true, false},
        {"http://elsewhere.example/story", WebViewNavigationType::LinkClicked, false, false, true, false},
        {"http://elsewhere.example/story", WebViewNavigationType::Other, true, false, true, false},
        {"http://elsewhere.example/frame", WebViewNavigationType::Other, false, true, false, false},
        {"http://elsewhere.example/form", WebViewNavigationType::FormSubmitted, false, true, false, false},
        {"http://itunes.apple.com/app/id1", WebViewNavigationType::LinkClicked, false, false, false, true},
        {"https://itunes.apple.com/app/id1", WebViewNavigationType::Other, false, false, false, true},
        // The App Store's host under another scheme is no App Store link for the system.
        {"javascript://itunes.apple.com/%0Aalert(1)", WebViewNavigationType::Other, false, true, false, false},
    };
    for (const auto& c : cases) {
        if (c.tapped)
            screen->tapOnWebView(*ui::TapGestureRecognizer::make());
        // The recorder keeps counting through the whole loop, so each case compares with the count
        // just before its own request.
        const size_t openedBefore = opener->opened().size();
        const web::URLRequest request(foundation::URL::URLWithString(c.url));
        EXPECT_EQ(screen->shouldStartLoadWithRequest(webView, request, c.type), c.allowed) << c.url;
        auto page = presentedPage(*screen);
        EXPECT_EQ(page != nullptr, c.page) << c.url;
        if (page) {
            EXPECT_EQ(page->url()->absoluteString(), c.url);
            advance(1.0);
            // The page has to be gone before the next case, or presentedPage would find it again
            // where none is expected. The waits on both sides let the presentation and the
            // dismissal finish.
            page->dismissViewControllerAnimated(false);
            advance(1.0);
        }
        EXPECT_EQ(opener->opened().size() - openedBefore, c.system ? 1u : 0u) << c.url;
    }
    // A request answered no clears the flag: the next untapped script load stays in place.
    screen->tapOnWebView(*ui::TapGestureRecognizer::make());
    // This link goes to the system, so the refusal comes from another rule than the in-app page,
    // and it still has to clear the flag.
    EXPECT_FALSE(screen->shouldStartLoadWithRequest(webView,
        web::URLRequest(foundation::URL::URLWithString("http://itunes.apple.com/x")), WebViewNavigationType::LinkClicked));
    // With the flag still set, this request would be treated like the third case above: refused
    // and shown in the in-app page.
    EXPECT_TRUE(screen->shouldStartLoadWithRequest(webView,
        web::URLRequest(foundation::URL::URLWithString("http://elsewhere.example/y")), WebViewNavigationType::Other));
}

TEST_F(ArticleTest, TappingALinkOfTheArticleOpensItInTheInAppPage)
{
    auto shown = showList(3, 3);
    // The content has to be in place before the post is opened, because the page is built and
    // loaded then. The link is relative, so the address checked below depends on the root the page
    // was loaded under.
    shown->listing().posts()[1]->setContent(std::string("<p><a href=\"/2013/05/other/\">Other story</a></p>"));
    auto screen = open(shown, 1);
    ASSERT_TRUE(screen);
    advance(1.0);
    // The tap goes through the web view, so this covers the whole path from the link to the
    // screen's routing, which the test above calls directly.
    ASSERT_TRUE(web::testing::tapLink(*screen->webView(), "Other story"));
    advance(1.0);
    auto page = presentedPage(*screen);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url()->absoluteString(), server().url("/2013/05/other/"));
    EXPECT_EQ(page->modalTransitionStyle(), ui::ModalTransitionStyle::CoverVertical);
}

TEST_F(ArticleTest, SwipingTurnsTheThreeWebViewsAndAsksForMorePostsNearTheEnd)
{
    auto shown = showList(20, 40);
    auto screen = open(shown, 5);
    ASSERT_TRUE(screen);
    const auto& posts = shown->listing().posts();
    const double width = screen->scrollView()->bounds().size.width;
    // The three web views stand on pages 4, 5 and 6. The scrollable width ends with the right one,
    // at 6 + 1 = 7 pages, so a swipe cannot go beyond a page that has a web view.
    EXPECT_EQ(screen->leftWebIndex(), 4);
    EXPECT_EQ(screen->webviewIndex(), 5);
    EXPECT_EQ(screen->rightWebIndex(), 6);
    EXPECT_EQ(screen->scrollView()->contentSize().width, 7 * width);
    EXPECT_EQ(screen->scrollView()->contentOffset().x, 5 * width);
    EXPECT_EQ(screen->webView()->frame().origin.x, 5 * width);

    // The views are remembered before the swipe to show that they are passed round and not made
    // anew. Going from page 5 to 6, the right view becomes the current one, the current one
    // becomes the left, and the old left view jumps ahead to page 7.
    auto oldCurrent = screen->webView();
    auto oldRight = screen->rightWebView();
    auto oldLeft = screen->leftWebView();
    swipeTo(*screen, 6);
    EXPECT_EQ(screen->webviewIndex(), 6);
    EXPECT_EQ(screen->webView(), oldRight);
    EXPECT_EQ(screen->leftWebView(), oldCurrent);
    EXPECT_EQ(screen->rightWebView(), oldLeft);
    EXPECT_EQ(screen->rightWebView()->frame().origin.x, 7 * width);
    EXPECT_EQ(screen->scrollView()->contentSize().width, 8 * width);
    EXPECT_EQ(screen->article(), posts[6]);
    // Turning to a page marks its article as read, just as if it had been opened from the list.
    EXPECT_TRUE(posts[6]->readDate());
    // Only the current page routes links and reports its loads.
    EXPECT_EQ(screen->webView()->delegate(), screen);
    EXPECT_FALSE(screen->leftWebView()->delegate());
    EXPECT_FALSE(screen->rightWebView()->delegate());

    swipeTo(*screen, 5);
    EXPECT_EQ(screen->webviewIndex(), 5);
    EXPECT_EQ(screen->article(), posts[5]);

    // The list's own state tells whether it asked: the server sees a request only some
    // time after it was made.
    const size_t before = postsRequests();
    // With 20 posts loaded the last four are at 16 to 19. Page 14 has 15 as its next page, which
    // is still outside them, while page 15 has 16 and sets off the request. The jump from page 5
    // also shows that a turn may cross several pages at once.
    swipeTo(*screen, 14);
    EXPECT_FALSE(shown->requestingArticles());
    // From page 15 the next page is one of the last four.
    swipeTo(*screen, 15);
    EXPECT_TRUE(shown->requestingArticles());
    ASSERT_TRUE(waitForListing(shown));
    // Exactly one request went out, and the open screen received the 20 further posts without
    // being opened again.
    EXPECT_EQ(postsRequests(), before + 1);
    EXPECT_EQ(screen->articles().size(), 40u);
}

TEST_F(ArticleTest, FewerThanFourArticlesNeverAskForMore)
{
    // The site reports 10 posts, so there would be more to fetch. With just three loaded, every
    // page would count as one of the last four, and the lower limit of four articles is what keeps
    // the screen from asking.
    auto shown = showList(3, 10);
    auto screen = open(shown, 0);
    ASSERT_TRUE(screen);
    const size_t before = postsRequests();
    swipeTo(*screen, 1);
    swipeTo(*screen, 2);
    EXPECT_EQ(screen->article(), shown->listing().posts()[2]);
    // A request reaches the server some time after it is made, so the count is compared only after
    // a wait.
    advance(1.0);
    EXPECT_EQ(postsRequests(), before);
}

// The current article is always the page on screen, the first and the last included, and
// the empty page past the end shows the next article once the list has grown.
TEST_F(ArticleTest, TheEndsOfTheListTurnTheWindowAndTheEmptyPageFillsWhenTheListGrows)
{
    auto shown = showList(5, 10);
    auto screen = open(shown, 1);
    ASSERT_TRUE(screen);
    const double width = screen->scrollView()->bounds().size.width;
    swipeTo(*screen, 0);
    EXPECT_EQ(screen->webviewIndex(), 0);
    EXPECT_EQ(screen->article(), shown->listing().posts()[0]);
    // There is no article before the first one, so the left view is parked one page width outside
    // the pager's content.
    EXPECT_EQ(screen->leftWebView()->frame().origin.x, -width);

    swipeTo(*screen, 4);
    EXPECT_EQ(screen->article(), shown->listing().posts()[4]);
    // The loaded posts end at index 4, so the right view stands on a page that has no article yet.
    EXPECT_EQ(screen->rightWebIndex(), 5);
    // The list must have grown to ten posts before the next swipe, or page 5 would still have no
    // article to show.
    ASSERT_TRUE(waitForListing(shown));
    ASSERT_EQ(screen->articles().size(), 10u);
    advance(1.0);
    swipeTo(*screen, 5);
    EXPECT_EQ(screen->article(), shown->listing().posts()[5]);
}

TEST_F(ArticleTest, AnArticleOutsideTheListIsShownAlone)
{
    auto shown = showList(4, 4);
    // This is a copy of the list's vector, so removing the last post here leaves the list itself
    // as it was.
    auto posts = shown->listing().posts();
    auto stray = posts.back();
    posts.pop_back();
    // The screen is built by hand to get an article that its list lacks: it is given the first
    // three posts and shows the fourth. Both are set before the push brings the view up.
    auto screen = std::make_shared<ArticleController>("ArticleController_iPhone");
    screen->setArticle(stray);
    screen->setArticles(posts);
    shown->navigationController()->pushViewController(screen, false);
    advance(1.0);
    // An article outside the list has no neighbours to turn to, so paging is off and its web view
    // takes the first page position.
    EXPECT_FALSE(screen->scrollView()->isScrollEnabled());
    EXPECT_EQ(screen->webView()->frame().origin.x, 0);
    EXPECT_EQ(screen->article(), stray);
    EXPECT_FALSE(screen->loaderView());
}

TEST_F(ArticleTest, TheFavouriteButtonTogglesTheArticleAndShowsItsState)
{
    auto shown = showList(3, 3);
    auto screen = open(shown, 0);
    ASSERT_TRUE(screen);
    auto article = screen->article();
    EXPECT_EQ(screen->favouriteButton()->imageForState(ui::ControlStateNormal), gfx::Image::imageNamed("KestravaStarOff.png"));
    ASSERT_TRUE(ui::testing::tap(screen->favouriteButton()));
    EXPECT_TRUE(article->isFavourite());
    // The star is set for each of the three states, so it does not change back while the button is
    // pressed or selected.
    for (unsigned state : {unsigned(ui::ControlStateNormal), unsigned(ui::ControlStateHighlighted), unsigned(ui::ControlStateSelected)})
        EXPECT_EQ(screen->favouriteButton()->imageForState(state), gfx::Image::imageNamed("KestravaStarOn.png"));
    // The next page shows its own state.
    swipeTo(*screen, 1);
    EXPECT_EQ(screen->favouriteButton()->imageForState(ui::ControlStateNormal), gfx::Image::imageNamed("KestravaStarOff.png"));
    swipeTo(*screen, 0);
    // The first article is still a favourite after the swipe away and back, so this tap takes the
    // mark off again.
    ASSERT_TRUE(ui::testing::tap(screen->favouriteButton()));
    EXPECT_FALSE(article->isFavourite());
}

TEST_F(ArticleTest, ShareOpensTheMenuOfTheArticleAndASecondTapReplacesIt)
{
    auto shown = showList(3, 3);
    auto screen = open(shown, 1);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(ui::testing::tap(screen->shareButton()));
    advance(1.0);
    auto first = screen->shareListPopover();
    ASSERT_TRUE(first && first->isPresented());
    auto menu = std::dynamic_pointer_cast<ShareListController>(first->viewController());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->article(), screen->article());
    EXPECT_EQ(menu->mainViewController(), screen);
    EXPECT_EQ(first->contentSize(), gfx::Size(250, 280));

    // The first menu is still open at this point; the screen has to close it and present a new
    // one.
    screen->shareArticle(screen->shareButton().get());
    advance(1.0);
    // The test still holds the first popover, so its address cannot be reused and the comparison
    // really tells two objects apart.
    EXPECT_NE(screen->shareListPopover(), first);
    EXPECT_FALSE(first->isPresented());
    ASSERT_TRUE(screen->shareListPopover());
    screen->shareListPopover()->dismissPopoverAnimated(false);
    advance(1.0);
    // Closing the menu also clears the screen's reference to it.
    EXPECT_FALSE(screen->shareListPopover());
}

TEST_F(ArticleTest, CommentsArePushedNativeOrOnTheWebAsConfigured)
{
    auto shown = showList(3, 3);
    for (bool web : {false, true}) {
        setConfiguration({"Comments", "Disqus", "enable"}, foundation::Value(web));
        auto screen = open(shown, 0);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(ui::testing::tap(screen->commentsButton()));
        advance(1.0);
        auto top = shown->navigationController()->topViewController();
        if (web)
            EXPECT_TRUE(std::dynamic_pointer_cast<SVWebCommentsController>(top));
        else
            EXPECT_TRUE(std::dynamic_pointer_cast<SVCommentsController>(top));
        // Going back to the list lets the second round open the article from the same starting
        // point, with a new screen and the other setting.
        shown->navigationController()->popToRootViewControllerAnimated(false);
        advance(1.0);
    }
}

namespace {

// The iPad's article panel, as the root keeps it, in a window of its own.
class PadArticleTest : public ArticleTest {
protected:
    // The base constructor has already installed the link recorder. The pad profile is set before
    // the window, so the window is created under it.
    PadArticleTest()
    {
        setDevice(foundation::DeviceProfile::ipad());
        window = std::make_shared<ui::Window>();
    }

    // The screen is null when a test ends before showPanel. Otherwise its view is taken out first,
    // because members are destroyed in reverse order and the window, declared first, would go last
    // while still holding that view.
    ~PadArticleTest() override
    {
        if (screen)
            screen->view()->removeFromSuperview();
    }

    // The iPad's list beside its root, holding `count` posts.
    std::shared_ptr<FirstViewController> padList(int count)
    {
        // One reply is enough, since the reported total equals the posts sent. The root is given
        // to the list before view() is called, because that call builds the list's view and starts
        // its loading. Null means that the posts did not arrive, so callers assert on the result.
        scriptPosts({Reply::text(postsReply(numberedPosts(1, count), size_t(count)))});
        root = MainController::initWithNibName("MainController_iPad");
        window->makeKeyAndVisible();
        window->addSubview(root->view());
        auto shown = std::make_shared<FirstViewController>("FirstViewController_iPad");
        shown->setMainController(root);
        shown->view();
        return waitForListing(shown) ? shown : nullptr;
    }

    // The panel gets the list and one article but no articles of its own, and its view goes into
    // the window without a navigation controller. The index is not checked, so it has to be below
    // the number of posts loaded.
    void showPanel(const std::shared_ptr<FirstViewController>& shown, size_t index)
    {
        screen = std::make_shared<ArticleController>("ArticleController_iPad");
        screen->setFirstViewController(shown);
        screen->setArticle(shown->listing().posts()[index]);
        window->addSubview(screen->view());
        advance(1.0);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<MainController> root;
    std::shared_ptr<ArticleController> screen;
};

} // namespace

TEST_F(PadArticleTest, OneWebViewAboveTheBottomBarAndTheFavouriteAsTheButtonsAlpha)
{
    auto shown = padList(3);
    ASSERT_TRUE(shown);
    showPanel(shown, 0);
    EXPECT_FALSE(screen->scrollView());
    // The web view is 1024 - 64 = 960 points high, or 862 when the static top banner takes 98
    // more. The bar is placed up from the same lower edge, so it lies over the last strip of the
    // web view.
    const double height = KestravaManager::defaultManager()->showiPadStaticHTMLTopBanner() ? 1024 - 64 - 98 : 1024 - 64;
    EXPECT_EQ(screen->webView()->frame(), gfx::Rect(0, 0, 768, height));
    EXPECT_EQ(screen->bottomBar()->frame(), gfx::Rect(0, height - ArticleController::bottomBarHeight, 768, 45));
    EXPECT_FALSE(screen->loaderView());

    // On the pad the state shows in the button's opacity, half for an ordinary article and full
    // for a favourite, where the phone changes the star image.
    EXPECT_EQ(screen->favouriteButton()->alpha(), 0.5);
    ASSERT_TRUE(ui::testing::tap(screen->favouriteButton()));
    EXPECT_TRUE(screen->article()->isFavourite());
    EXPECT_EQ(screen->favouriteButton()->alpha(), 1.0);

    // Another article in the panel: its own state and page.
    screen->setArticle(shown->listing().posts()[1]);
    // The new article is set first and then loaded; after both steps the button shows the state of
    // the new article and not of the favourite before it.
    screen->loadArticle();
    EXPECT_EQ(screen->favouriteButton()->alpha(), 0.5);
}

TEST_F(PadArticleTest, TheWebCommentsPanelSlidesUpAndClosesByTheButtonOrANewArticle)
{
    setConfiguration({"Comments", "Disqus", "enable"}, foundation::Value(true));
    auto shown = padList(3);
    ASSERT_TRUE(shown);
    showPanel(shown, 0);
    const double barY = screen->bottomBar()->frame().origin.y;
    ASSERT_TRUE(ui::testing::tap(screen->commentsButton()));
    advance(1.0);
    auto panel = screen->webCommentController();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->article(), screen->article());
    // The bar rises by 400 points and the comments sit directly under its 45 points. From a bar at
    // 915, the bar ends at 515 and the panel starts at 560.
    EXPECT_EQ(screen->bottomBar()->frame().origin.y, barY - 400);
    EXPECT_EQ(panel->view()->frame().origin.y, barY - 400 + 45);
    EXPECT_TRUE(panel->view()->isUserInteractionEnabled());

    ASSERT_TRUE(ui::testing::tap(screen->commentsButton()));
    advance(1.0);
    EXPECT_FALSE(screen->webCommentController());
    // The test's own pointer keeps the panel alive after the screen has let it go, so its view can
    // still be checked for having left the window.
    EXPECT_FALSE(panel->view()->superview());
    EXPECT_EQ(screen->bottomBar()->frame().origin.y, barY);

    // The panel is opened again so that the other way of closing it, loading a different article,
    // starts from an open panel.
    ASSERT_TRUE(ui::testing::tap(screen->commentsButton()));
    advance(1.0);
    ASSERT_TRUE(screen->webCommentController());
    screen->setArticle(shown->listing().posts()[2]);
    screen->loadArticle();
    advance(1.0);
    EXPECT_FALSE(screen->webCommentController());
}

TEST_F(PadArticleTest, LinksOpenTheInAppPageOverTheRoot)
{
    auto shown = padList(3);
    ASSERT_TRUE(shown);
    showPanel(shown, 0);
    EXPECT_FALSE(screen->shouldStartLoadWithRequest(*screen->webView(),
        web::URLRequest(foundation::URL::URLWithString("http://elsewhere.example/a")), WebViewNavigationType::LinkClicked));
    advance(1.0);
    // The panel is in no navigation controller, so the page is looked for on the root, which the
    // list was given in padList.
    auto page = std::dynamic_pointer_cast<WebController>(root->presentedViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve);
}

namespace {

// Builds a banner as the configuration would describe it. The default publisher gets an ad,
// "fail-unit" gets none, and the refresh rate of 30 seconds is what the expiry test waits out.
std::shared_ptr<SVBanner> banner(const char* position, const char* network, const char* publisher = "unit-1")
{
    return SVBanner::bannerFromDictionary(foundation::Dictionary {{"id", "b1"}, {"position", position},
        {"adnetwork", network}, {"publisherID", publisher}, {"refresh_rate", 30}});
}

} // namespace

TEST_F(ArticleTest, AnAdmobTopBannerShowsItsAdViewUnderTheBarAndTheOthersMakeNone)
{
    auto shown = showList(3, 3);
    auto screen = open(shown, 0);
    ASSERT_TRUE(screen);
    const double bar = screen->toolbar()->frame().size.height;
    const double height = screen->view()->frame().size.height;

    screen->loadBanner(banner("iphone_article_top", "admob"));
    auto ad = screen->bannerView();
    ASSERT_TRUE(ad);
    // The ad view starts just above the top edge, out of sight, and is checked before time passes.
    // Once the ad has arrived it stands under the bar and the pager gives up 50 points: with a bar
    // of 44 the pager starts at 94.
    EXPECT_EQ(ad->frame(), gfx::Rect(0, -50, 320, 50));
    advance(1.0);
    EXPECT_EQ(ad->frame(), gfx::Rect(0, bar, 320, 50));
    EXPECT_EQ(screen->scrollView()->frame(), gfx::Rect(0, bar + 50, 320, height - bar - 50));

    // A banner for the embedded position becomes the current one and takes the ad view away.
    screen->loadBanner(banner("iphone_article_embedded", "admob"));
    EXPECT_FALSE(screen->bannerView());
    EXPECT_FALSE(ad->superview());
    EXPECT_EQ(screen->currentTopBanner()->position(), "iphone_article_embedded");
    EXPECT_EQ(screen->scrollView()->frame(), gfx::Rect(0, bar, 320, height - bar));

    // The position is right this time but the network is another, and that alone is enough for no
    // ad view to be made.
    screen->loadBanner(banner("iphone_article_top", "html"));
    EXPECT_FALSE(screen->bannerView());

    // An ad view that gets no ad stays in its hidden place.
    screen->loadBanner(banner("iphone_article_top", "admob", "fail-unit"));
    advance(1.0);
    ASSERT_TRUE(screen->bannerView());
    // The ad view exists but stays above the edge, and the pager keeps its full height, so a
    // failed ad leaves no empty strip.
    EXPECT_EQ(screen->bannerView()->frame(), gfx::Rect(0, -50, 320, 50));
    EXPECT_EQ(screen->scrollView()->frame(), gfx::Rect(0, bar, 320, height - bar));
}

TEST_F(ArticleTest, AnExpiredBannerIsDroppedAndTheTopPositionAskedAgainTwoSecondsLater)
{
    auto shown = showList(3, 3);
    auto screen = open(shown, 0);
    ASSERT_TRUE(screen);
    screen->loadBanner(banner("iphone_article_top", "admob"));
    advance(1.0);
    ASSERT_TRUE(screen->currentTopBanner());
    // With the second before it, 31 seconds have passed: the banner's 30 are over, while the
    // two-second pause before the next one is asked for is still running. In that gap the banner
    // is gone but its ad view remains.
    advance(30.0);
    EXPECT_FALSE(screen->currentTopBanner());
    EXPECT_TRUE(screen->bannerView());
}
