#include "core/KestravaManager.h"
#include "kit/KRSelectView.h"
#include "kit/ZNLoaderView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TestKit.h"
#include "plugin/TQWPCategory.h"
#include "plugin/TQWPPostRequest.h"
#include "screens/AppsListController.h"
#include "screens/ArticleController.h"
#include "screens/CategoriesController.h"
#include "screens/SettingsController.h"
#include "store/Article.h"
#include "store/Category.h"
#include "tests/screens/ListFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace screens_testing;
using testing_support::Reply;

namespace {

class ListModesTest : public ListTest {
protected:
    std::shared_ptr<Category> category(const std::string& slug, const std::string& name)
    {
        auto record = std::make_shared<TQWPCategory>();
        record->setSlug(slug);
        record->setName(name);
        record->setCategoryID("7");
        return Category::categoryWithWPCategory(record);
    }
    // The form field `name` of the `index`th posts request.
    std::string field(size_t index, const std::string& name)
    {
        auto requests = server().requestsFor(postsPath);
        return index < requests.size() ? app_testing::formField(requests[index].body, name) : "(no request)";
    }
    // Scrolls the list's table to its very end, as the reader's finger does.
    static void scrollToBottom(const std::shared_ptr<FirstViewController>& list)
    {
        auto table = list->tableView();
        table->layoutIfNeeded();
        table->setContentOffset({0, table->contentSize().height - table->bounds().height() + 5});
    }
    static std::string dropdownTitle(const std::shared_ptr<FirstViewController>& list)
    {
        return list->_categoryDropdownButton->titleLabel()->text();
    }
};

// Reaching the bottom asks for the next page under the bottom loader; the rows and the
// article screen kept from the last push grow with it.
TEST_F(ListModesTest, TheBottomOfTheListAppendsTheNextPageUnderTheBottomLoader)
{
    scriptPosts({Reply::text(postsReply(numberedPosts(0, 15), 20)), Reply::text(postsReply(numberedPosts(15, 5), 20))});
    auto list = launchList();
    ASSERT_TRUE(list);
    settle();
    list->openArticle(list->listing().posts()[0]);
    auto article = list->articleController();
    ASSERT_TRUE(article);

    scrollToBottom(list);
    EXPECT_TRUE(list->requestingArticles());
    EXPECT_FALSE(list->tableView()->bottomLoaderView()->isHidden());
    ASSERT_TRUE(waitForListing(list));
    EXPECT_EQ(field(1, "offset"), "15");
    EXPECT_EQ(list->listing().posts().size(), 20u);
    EXPECT_EQ(article->articles().size(), 20u);
    advance(0.6);
    EXPECT_TRUE(list->tableView()->bottomLoaderView()->isHidden());
}

// Neither the favourites nor a listing still loading ask for more at the bottom; the
// bottom still closes the open menus and gives up the keyboard.
TEST_F(ListModesTest, TheBottomAsksNothingInTheFavouritesOrWhileAListingLoads)
{
    scriptPosts({Reply::text(postsReply(numberedPosts(0, 15), 40))});
    auto list = launchList();
    ASSERT_TRUE(list);
    settle();

    list->loadFavouriteArticles();
    EXPECT_EQ(dropdownTitle(list), "Favorites");
    list->zandelTableViewDidScrollToBottom(*list->tableView());
    EXPECT_FALSE(list->requestingArticles());
    EXPECT_TRUE(list->tableView()->bottomLoaderView()->isHidden());
    EXPECT_EQ(postsRequests(), 1u);

    auto bar = list->_searchBar;
    ASSERT_TRUE(bar->becomeFirstResponder());
    EXPECT_EQ(list->lastSearchBar(), bar);
    list->reloadArticleList();
    list->zandelTableViewDidScrollToBottom(*list->tableView());
    EXPECT_FALSE(bar->isFirstResponder());
    EXPECT_EQ(list->lastSearchBar(), nullptr);
    ASSERT_TRUE(waitForListing(list));
    EXPECT_EQ(postsRequests(), 2u) << "only the reload ran";
}

// A pull always comes back to the newest posts, and its control ends with the reload,
// whether it succeeded or not.
TEST_F(ListModesTest, PullingToRefreshShowsTheNewestPostsAndEndsTheControl)
{
    // The pulls' replies wait until the control has been seen refreshing.
    Reply newest = Reply::text(postsReply(numberedPosts(30, 4)));
    newest.held = true;
    Reply failure = Reply::text("", 502);
    failure.held = true;
    scriptPosts({Reply::text(postsReply(numberedPosts(0, 3))), Reply::text(postsReply(numberedPosts(20, 2))), newest,
        failure});
    auto list = launchList();
    ASSERT_TRUE(list);
    settle();
    list->loadCategory(category("cultura", "Cultura"));
    ASSERT_TRUE(waitForListing(list));
    EXPECT_EQ(dropdownTitle(list), "Cultura");
    advance(1.0);

    auto table = list->tableView();
    table->setContentOffset({0, 0});
    ui::testing::drag(table, {0, 300}, 20);
    auto control = table->refreshControl();
    ASSERT_TRUE(control);
    EXPECT_TRUE(control->isRefreshing());
    EXPECT_EQ(dropdownTitle(list), "All posts");
    server().releaseHeldReply();
    ASSERT_TRUE(waitForListing(list));
    EXPECT_FALSE(control->isRefreshing());
    EXPECT_EQ(field(2, "category"), "");
    EXPECT_EQ(postIDs(list->listing().posts()), (std::vector<std::string>{"30", "31", "32", "33"}));

    // A failed reload ends the control too, on the stored articles.
    advance(1.0);
    ui::testing::drag(table, {0, 300}, 20);
    ASSERT_TRUE(control->isRefreshing());
    server().releaseHeldReply();
    ASSERT_TRUE(waitForListing(list));
    EXPECT_FALSE(control->isRefreshing());
    EXPECT_FALSE(list->listing().posts().empty());
}

TEST_F(ListModesTest, ACategoryListsItsPostsUnderItsNameAndItsFailureOffersToAskAgain)
{
    scriptPosts({Reply::text(postsReply(numberedPosts(0, 3))), Reply::text("", 502),
        Reply::text(postsReply(numberedPosts(40, 2)))});
    auto list = launchList();
    ASSERT_TRUE(list);
    settle();
    list->loadFavouriteArticles();

    list->loadCategory(category("spettacoli", "Cultura & Spettacoli"));
    EXPECT_TRUE(list->requestingArticles());
    EXPECT_FALSE(list->favouriteSelected());
    EXPECT_EQ(dropdownTitle(list), "Cultura & Spettacoli");
    auto dropdown = list->_categoryDropdownButton->frame();
    EXPECT_DOUBLE_EQ(dropdown.minX(), (list->view()->bounds().width() - dropdown.width()) / 2);
    EXPECT_TRUE(list->loaderView());
    ASSERT_TRUE(waitForListing(list));
    EXPECT_EQ(field(1, "category"), "spettacoli");
    EXPECT_EQ(field(1, "limit"), "15");
    EXPECT_FALSE(list->errorView->isHidden());
    EXPECT_FALSE(list->loaderView());
    advance(0.3);

    ASSERT_TRUE(ui::testing::tap(list->errorRetryButton));
    EXPECT_TRUE(list->errorView->isHidden());
    ASSERT_TRUE(waitForListing(list));
    EXPECT_EQ(field(2, "category"), "spettacoli");
    EXPECT_EQ(postIDs(list->listing().posts()), (std::vector<std::string>{"40", "41"}));
}

// The search runs on the search button with the text as it stands, on an emptied table;
// the cancel button clears the text and keeps the results.
TEST_F(ListModesTest, TheSearchButtonSearchesTheBarsTextAndCancelKeepsTheResults)
{
    scriptPosts({Reply::text(postsReply(numberedPosts(0, 3))), Reply::text(postsReply(numberedPosts(50, 1))),
        Reply::text("", 502)});
    auto list = launchList();
    ASSERT_TRUE(list);
    settle();
    auto bar = list->_searchBar;
    ASSERT_TRUE(bar->becomeFirstResponder());
    bar->setText("caffè d'oro");
    list->textDidChange(*bar, bar->text());
    EXPECT_EQ(postsRequests(), 1u) << "typing searches nothing";

    list->searchBarSearchButtonClicked(*bar);
    EXPECT_EQ(list->listing().numberOfSections(), 0);
    EXPECT_EQ(list->tableView()->numberOfSections(), 0);
    EXPECT_FALSE(bar->isFirstResponder());
    EXPECT_EQ(list->lastSearchBar(), nullptr);
    ASSERT_TRUE(waitForListing(list));
    EXPECT_EQ(field(1, "search"), "caffè d'oro");
    EXPECT_EQ(postIDs(list->listing().posts()), std::vector<std::string>{"50"});
    EXPECT_EQ(dropdownTitle(list), "All posts");

    list->searchBarCancelButtonClicked(*bar);
    EXPECT_EQ(bar->text(), "");
    EXPECT_EQ(postIDs(list->listing().posts()), std::vector<std::string>{"50"});

    // An empty text is searched too; its failure leaves the table empty behind the error.
    list->searchArticles(*bar);
    ASSERT_TRUE(waitForListing(list));
    EXPECT_EQ(field(2, "search"), "");
    EXPECT_TRUE(list->listing().posts().empty());
    EXPECT_FALSE(list->errorView->isHidden());
}

// The bar gives its cancel button up with the keyboard; the list makes it usable again.
TEST_F(ListModesTest, TheCancelButtonStaysUsableAfterTheKeyboardHasGone)
{
    scriptPosts({Reply::text(postsReply(numberedPosts(0, 3)))});
    auto list = launchList();
    ASSERT_TRUE(list);
    auto bar = list->_searchBar;
    bar->setShowsCancelButton(true);
    ASSERT_TRUE(bar->becomeFirstResponder());
    bar->resignFirstResponder();
    ASSERT_TRUE(bar->cancelButton());
    EXPECT_FALSE(bar->cancelButton()->isEnabled());
    advance(0.1);
    EXPECT_TRUE(bar->cancelButton()->isEnabled());
}

// A listing chosen while another loads: the old client's late reports (its cancellation
// among them) change nothing, and the new listing shows.
TEST_F(ListModesTest, ASupersededListingReportsNothing)
{
    scriptPosts({Reply::text(postsReply(numberedPosts(0, 3)))});
    auto list = launchList();
    ASSERT_TRUE(list);
    settle();
    server().handle(postsPath, [](const testing_support::RecordedRequest& request) {
        bool search = !app_testing::formField(request.body, "search").empty();
        return Reply::text(postsReply(search ? numberedPosts(70, 1) : numberedPosts(60, 2)));
    });
    list->loadCategory(category("sport", "Sport"));
    auto superseded = list->mainRequest();
    list->_searchBar->setText("derby");
    list->searchArticles(*list->_searchBar);
    EXPECT_NE(list->mainRequest(), superseded);
    EXPECT_TRUE(list->errorView->isHidden());
    ASSERT_TRUE(waitForListing(list));
    advance(3.0);
    EXPECT_EQ(postIDs(list->listing().posts()), std::vector<std::string>{"70"});
    EXPECT_TRUE(list->errorView->isHidden());
    EXPECT_FALSE(list->requestingArticles());
}

} // namespace

namespace {

// The drop-down opens the categories under it; picking the favourites closes them.
TEST_F(ListModesTest, TheDropDownOpensTheCategoriesWhoseChoiceClosesThem)
{
    scriptPosts({Reply::text(postsReply(numberedPosts(0, 3)))});
    auto list = launchList();
    ASSERT_TRUE(list);
    settle();
    ASSERT_TRUE(ui::testing::tap(list->_categoryDropdownButton));
    auto popover = list->categoriesPopover();
    ASSERT_TRUE(popover);
    advance(0.5);
    EXPECT_TRUE(popover->isPresented());
    EXPECT_TRUE(list->_categoryDropdownButton->active());
    auto categories = std::dynamic_pointer_cast<CategoriesController>(popover->viewController());
    ASSERT_TRUE(categories);
    EXPECT_EQ(categories->articleListController(), list);

    ASSERT_TRUE(ui::testing::tapRow(categories->_tableView, ui::IndexPath::indexPathForRow(1, 0)));
    EXPECT_TRUE(list->favouriteSelected());
    EXPECT_FALSE(list->categoriesPopover());
    EXPECT_FALSE(list->_categoryDropdownButton->active());
    advance(0.5);
    EXPECT_FALSE(popover->isPresented());
}

// The bar's buttons: the settings in a popover that a change of the list style closes, the
// publisher's apps pushed on the phone.
TEST_F(ListModesTest, TheBarOpensTheSettingsInAPopoverAndPushesTheApps)
{
    scriptPosts({Reply::text(postsReply(numberedPosts(0, 3)))});
    auto list = launchList();
    ASSERT_TRUE(list);
    settle();
    ASSERT_TRUE(list->_settingsButton);
    ASSERT_TRUE(ui::testing::tap(list->_settingsButton));
    auto popover = list->settingsPopover();
    ASSERT_TRUE(popover);
    advance(0.5);
    EXPECT_TRUE(popover->isPresented());
    auto settings = std::dynamic_pointer_cast<SettingsController>(popover->viewController());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->rootController(), list);

    foundation::NotificationCenter::defaultCenter().post(KRVisualizationChangedNotification);
    EXPECT_FALSE(list->settingsPopover());
    advance(0.5);
    EXPECT_FALSE(popover->isPresented());

    ASSERT_TRUE(ui::testing::tap(list->_appsButton));
    advance(0.5);
    auto navigation = list->navigationController();
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(std::dynamic_pointer_cast<AppsListController>(navigation->topViewController()));
}

} // namespace
