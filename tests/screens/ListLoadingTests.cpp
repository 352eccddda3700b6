#include "core/KestravaManager.h"
#include "kit/ZNLoaderView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TestKit.h"
#include "plugin/TQWPPostRequest.h"
#include "screens/ArticleController.h"
#include "screens/KRArticleCell.h"
#include "screens/LoadingView.h"
#include "screens/MainController.h"
#include "store/Article.h"
#include "platform/ui/NavigationController.h"
#include "tests/screens/ListFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace screens_testing;
using testing_support::Reply;

namespace {

using ListLoadingTest = ListTest;

TEST_F(ListLoadingTest, FirstPageShowsTheStickyPostsFirstThenTheDaysNewestFirst)
{
    std::vector<Post> posts = {
        {"1", "2013-05-02 09:00:00", false, "Bianchi d&#8217;oro"},
        {"2", "2013-05-03 08:00:00"},
        {"3", "2013-05-01 07:00:00", true},
        {"4", "2013-05-03 07:00:00"},
    };
    scriptPosts({Reply::text(postsReply(posts))});
    setCards(false);
    auto list = launchList();
    ASSERT_TRUE(list);

    const auto& listing = list->listing();
    EXPECT_EQ(listing.sectionDates(), (std::vector<std::string>{TQWPPostRequest::stickySectionKey, "2013-05-03", "2013-05-02"}));
    EXPECT_EQ(postIDs(listing.posts()), (std::vector<std::string>{"1", "2", "3", "4"}));
    auto table = list->tableView();
    ASSERT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
    EXPECT_EQ(table->numberOfRowsInSection(2), 1);
    // One request for 15 posts, and the store holds what was shown.
    ASSERT_EQ(server().requestsFor(postsPath).size(), 1u);
    EXPECT_EQ(app_testing::formField(server().requestsFor(postsPath)[0].body, "limit"), "15");
    EXPECT_EQ(KestravaManager::lastArticlesWithLimit(10).size(), 4u);

    // Site text shows with its character references decoded.
    settle();
    auto cell = std::dynamic_pointer_cast<KRArticleCell>(table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 2)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->postTitleLabel()->text(), "Bianchi d\u2019oro");
    EXPECT_TRUE(list->errorView->isHidden());
}

TEST_F(ListLoadingTest, WithoutTheSiteTheThirtyNewestStoredArticlesShowByDayWithNoMessage)
{
    storeArticles(35);
    scriptPosts({Reply::text("down for maintenance", 503)});
    auto list = launchList();
    ASSERT_TRUE(list);

    const auto& listing = list->listing();
    ASSERT_EQ(listing.posts().size(), 30u);
    EXPECT_EQ(listing.posts().front()->postID(), "0");
    EXPECT_EQ(listing.posts().back()->postID(), "29");
    // One an hour back from 3 May 10:00: 11 on 3 May, 24 on 2 May, no sticky section.
    EXPECT_EQ(listing.sectionDates(), (std::vector<std::string>{"2013-05-03", "2013-05-02"}));
    EXPECT_EQ(listing.numberOfRowsInSection(0), 11);
    EXPECT_EQ(listing.numberOfRowsInSection(1), 19);
    EXPECT_TRUE(list->errorView->isHidden());
    EXPECT_FALSE(list->tableView()->isHidden());
}

TEST_F(ListLoadingTest, NothingStoredAndNoSiteLeavesAnEmptyListAndEndsTheLoaders)
{
    scriptPosts({Reply::text("", 500)});
    auto list = launchList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->tableView()->numberOfSections(), 0);
    settle();
    EXPECT_EQ(list->_loadingView, nullptr);
    EXPECT_EQ(list->loaderView(), nullptr);
    EXPECT_DOUBLE_EQ(list->tableView()->alpha(), 1.0);
}

// The dots stand in for the table while a listing loads; the launch view covers the
// very first load only.
TEST_F(ListLoadingTest, DotsAndTheLaunchViewShowWhileTheFirstPageLoads)
{
    Reply stalled;
    stalled.stall = true;
    scriptPosts({stalled});
    launch();
    auto list = this->list();
    ASSERT_TRUE(list);
    advance(1.0);
    ASSERT_TRUE(list->loaderView());
    EXPECT_EQ(list->loaderView()->superview(), list->view());
    EXPECT_TRUE(list->loaderView()->isAnimating());
    EXPECT_EQ(list->loaderView()->frame(), gfx::Rect(60, list->view()->bounds().height() - 110, 200, 50));
    EXPECT_DOUBLE_EQ(list->tableView()->alpha(), 0.0);
    ASSERT_TRUE(list->_loadingView);
    EXPECT_DOUBLE_EQ(list->_loadingView->alpha(), 1.0);

    // Showing the dots again leaves one loader.
    list->setLoaderAnimationActive(true);
    size_t loaders = 0;
    for (const auto& subview : list->view()->subviews())
        loaders += std::dynamic_pointer_cast<ZNLoaderView>(subview) != nullptr;
    EXPECT_EQ(loaders, 1u);
}

// A second full reload while the first page still loads: the first client's end is no
// report of the list's, so nothing flashes and the overlay waits for the second.
TEST_F(ListLoadingTest, ASupersededFirstPageReportsNothingAndTheOverlayWaitsForTheNewOne)
{
    storeArticles(3);
    // The second page is held back until the checks below have run, so that it cannot
    // arrive while the clock is advanced.
    auto requests = std::make_shared<std::atomic<int>>(0);
    server().handle(postsPath, [requests](const testing_support::RecordedRequest&) {
        Reply reply = Reply::text(postsReply(numberedPosts(100, 2)));
        if (requests->fetch_add(1) == 0)
            reply.stall = true;
        else
            reply.held = true;
        return reply;
    });
    launch();
    auto list = this->list();
    ASSERT_TRUE(list);
    auto first = list->mainRequest();
    ASSERT_TRUE(first);

    list->reloadArticleList();
    EXPECT_NE(list->mainRequest(), first);
    EXPECT_TRUE(list->requestingArticles());
    advance(0.6);
    ASSERT_TRUE(list->_loadingView);
    EXPECT_DOUBLE_EQ(list->_loadingView->alpha(), 1.0);
    EXPECT_TRUE(list->listing().posts().empty());

    server().releaseHeldReply();
    ASSERT_TRUE(waitForListing(list));
    EXPECT_EQ(postIDs(list->listing().posts()), (std::vector<std::string>{"100", "101"}));
    EXPECT_TRUE(list->errorView->isHidden());
    // The stored articles' request, the first page given up and the second.
    EXPECT_EQ(postsRequests(), 3u);
}

// A further page that fails puts the error view in the table's place; its retry asks for
// that page again, and the rows come back with it.
TEST_F(ListLoadingTest, AFailedNextPageShowsTheConnectionErrorWhoseRetryAsksForThatPageAgain)
{
    scriptPosts({Reply::text(postsReply(numberedPosts(0, 15), 20)), Reply::text("", 502),
        Reply::text(postsReply(numberedPosts(15, 5), 20))});
    auto list = launchList();
    ASSERT_TRUE(list);
    settle();

    list->zandelTableViewDidScrollToBottom(*list->tableView());
    ASSERT_TRUE(waitForListing(list));
    EXPECT_EQ(postsRequests(), 2u);
    EXPECT_EQ(app_testing::formField(server().requestsFor(postsPath)[1].body, "offset"), "15");
    EXPECT_FALSE(list->errorView->isHidden());
    EXPECT_EQ(list->errorMessageLabel->text(), "Connection error");
    EXPECT_EQ(list->errorRetryButtonLabel->text(), "Retry");
    EXPECT_EQ(list->listing().posts().size(), 15u);
    advance(0.25);
    EXPECT_TRUE(list->tableView()->isHidden());

    ASSERT_TRUE(ui::testing::tap(list->errorRetryButton));
    EXPECT_TRUE(list->errorView->isHidden());
    EXPECT_FALSE(list->tableView()->isHidden());
    ASSERT_TRUE(waitForListing(list));
    EXPECT_EQ(postsRequests(), 3u);
    EXPECT_EQ(app_testing::formField(server().requestsFor(postsPath)[2].body, "offset"), "15");
    EXPECT_EQ(list->listing().posts().size(), 20u);
    EXPECT_TRUE(list->errorView->isHidden());
}

// A new load that takes the error view away within its fade keeps the table: the fade's
// end does not hide it after all.
TEST_F(ListLoadingTest, HidingTheErrorWithinItsFadeKeepsTheTableShown)
{
    scriptPosts({Reply::text(postsReply(numberedPosts(0, 3)))});
    auto list = launchList();
    ASSERT_TRUE(list);
    list->showConnectionError();
    advance(0.1);
    list->hideConnectionError();
    advance(0.5);
    EXPECT_FALSE(list->tableView()->isHidden());
    EXPECT_TRUE(list->errorView->isHidden());
}

TEST_F(ListLoadingTest, AtTheEndOfTheListingTheBottomAsksNothingMore)
{
    scriptPosts({Reply::text(postsReply(numberedPosts(0, 4), 4))});
    auto list = launchList();
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->requestMoreArticles());
    list->zandelTableViewDidScrollToBottom(*list->tableView());
    EXPECT_FALSE(list->requestingArticles());
    EXPECT_EQ(postsRequests(), 1u);
}

// The favourites are chosen on top of an older listing: an article of theirs that this
// listing lacks gets the favourites as its pages.
TEST_F(ListLoadingTest, AnOpenedArticlePagesThroughTheListingOrTheFavouritesWhenTheListingLacksIt)
{
    storeArticles(3);
    scriptPosts({Reply::text(postsReply(numberedPosts(10, 2)))});
    auto list = launchList();
    ASSERT_TRUE(list);
    settle();
    auto stored = Article::articleWithPostID("1");
    ASSERT_TRUE(stored);
    stored->setFavouriteWithBOOL(true);

    list->openArticle(list->listing().posts()[1]);
    auto article = list->articleController();
    ASSERT_TRUE(article);
    EXPECT_EQ(postIDs(article->articles()), (std::vector<std::string>{"10", "11"}));
    EXPECT_EQ(article->firstViewController(), list);
    advance(1.0);
    EXPECT_EQ(delegate()->navigationController()->topViewController(), article);
    delegate()->navigationController()->popViewControllerAnimated(false);
    advance(1.0);
    EXPECT_EQ(list->articleController(), nullptr);

    list->loadFavouriteArticles();
    EXPECT_TRUE(list->favouriteSelected());
    list->openArticle(stored);
    ASSERT_TRUE(list->articleController());
    EXPECT_EQ(postIDs(list->articleController()->articles()), (std::vector<std::string>{"1"}));
    EXPECT_FALSE(list->requestMoreArticles());
}

// The screen's notifications and delayed calls die with it.
TEST_F(ListLoadingTest, AGoneListHearsNoMoreNotifications)
{
    scriptPosts({Reply::text(postsReply(numberedPosts(0, 2)))});
    auto list = std::make_shared<FirstViewController>("FirstViewController_iPhone");
    list->view();
    ASSERT_TRUE(waitForListing(list));
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.post("SVDidBecomeActive");
    std::weak_ptr<FirstViewController> gone = list;
    list.reset();
    foundation::RunLoop::main().runPending();
    EXPECT_TRUE(gone.expired());
    center.post("TQRefreshImportantArticles");
    center.post(KRVisualizationChangedNotification);
    advance(2.0);
    EXPECT_EQ(postsRequests(), 1u);
}

TEST_F(ListLoadingTest, TheIPadHandsTheNewestArticleToTheArticlePanelOnceUnlessTheReaderWasFaster)
{
    setDevice(foundation::DeviceProfile::ipad());
    scriptPosts({Reply::text(postsReply(numberedPosts(0, 3)))});
    auto root = MainController::initWithNibName("MainController_iPad");
    auto list = root->articleListController();
    ASSERT_TRUE(waitForListing(list));
    auto panel = root->currentArticleController();
    advance(0.4);
    EXPECT_TRUE(root->firstTimeLoaded());
    EXPECT_FALSE(panel->article());
    advance(0.1);
    EXPECT_FALSE(root->firstTimeLoaded());
    ASSERT_TRUE(panel->article());
    EXPECT_EQ(panel->article()->postID(), "0");

    // A later listing opens nothing again: the reader's choice stays.
    list->openArticle(list->listing().posts()[1]);
    list->reloadArticleList();
    ASSERT_TRUE(waitForListing(list));
    advance(1.0);
    EXPECT_EQ(panel->article()->postID(), "1");

    // The reader opens an article before the hand-off: it stays the one shown.
    auto second = MainController::initWithNibName("MainController_iPad");
    auto secondList = second->articleListController();
    ASSERT_TRUE(waitForListing(secondList));
    secondList->openArticle(secondList->listing().posts()[2]);
    advance(1.0);
    ASSERT_TRUE(second->currentArticleController()->article());
    EXPECT_EQ(second->currentArticleController()->article()->postID(), "2");
}

} // namespace
