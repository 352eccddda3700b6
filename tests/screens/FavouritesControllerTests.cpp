/*
 * Checks that the favourites screen keeps its rows in step with the favourite marks of stored
 * articles, and what a tap on a row does on a phone and on a tablet. showFavourites() fills the
 * store, reads the articles back into a member and puts the screen in a visible window; the tests
 * then change those same article objects and compare the table's titles with theirs. It has to run
 * before mark() or titleOf(), which index the member it fills. Each change is followed by an
 * advance() before the rows are read, so that the table can take it in.
 */
#include "core/KestravaManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/Window.h"
#include "screens/ArticleController.h"
#include "screens/FavouritesController.h"
#include "screens/KRExtendedArticleTableCell.h"
#include "store/Article.h"
#include "tests/screens/ListFixture.h"

#include <gtest/gtest.h>

using namespace screens_testing;
using ui::IndexPath;

namespace {

// The favourites screen in a navigation controller of the key window, over five stored
// articles, "0" the newest.
class FavouritesTest : public ListTest {
protected:
    std::shared_ptr<FavouritesController> showFavourites()
    {
        storeArticles(5);
        // Read back newest first, so an index here equals the post id: numberedPosts() dates post
        // 0 at 10:00 and post 4 at 06:00.
        articles = KestravaManager::lastArticlesWithLimit(5);
        auto favourites = std::make_shared<FavouritesController>();
        navigation = ui::NavigationController::withRootViewController(favourites);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        window->addSubview(navigation->view());
        advance(0.5);
        favourites->tableView()->layoutIfNeeded();
        return favourites;
    }

    // Marks the article (by its place among the stored ones) and lets the turn end.
    void mark(size_t index, bool favourite)
    {
        articles[index]->setFavouriteWithBOOL(favourite);
        advance(0.5);
    }

    static std::vector<std::string> shownTitles(FavouritesController& favourites)
    {
        std::vector<std::string> titles;
        auto table = favourites.tableView();
        table->layoutIfNeeded();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            // A missing or different cell becomes a placeholder title, so the comparison fails
            // with a readable list and the row count stays right.
            auto cell = std::dynamic_pointer_cast<KRExtendedArticleTableCell>(
                table->cellForRowAtIndexPath(IndexPath::indexPathForRow(row, 0)));
            titles.push_back(cell ? cell->postTitleLabel()->text() : "(no cell)");
        }
        return titles;
    }

    std::string titleOf(size_t index) const { return articles[index]->title().value_or(""); }

    std::vector<std::shared_ptr<Article>> articles;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
};

TEST_F(FavouritesTest, FollowsTheFavouriteMarksOfTheStoreNewestFirst)
{
    auto favourites = showFavourites();
    ASSERT_EQ(articles.size(), 5u);
    EXPECT_EQ(favourites->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(navigation->isNavigationBarHidden());

    mark(3, true);
    EXPECT_EQ(shownTitles(*favourites), std::vector<std::string>{titleOf(3)});
    // Marked in the order 3, 1, 4 but expected as 1, 3, 4: the rows go by date, not by when they
    // were marked.
    mark(1, true);
    mark(4, true);
    EXPECT_EQ(shownTitles(*favourites), (std::vector<std::string>{titleOf(1), titleOf(3), titleOf(4)}));
    auto card = favourites->tableView()->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->frame().height(), 80);

    mark(3, false);
    EXPECT_EQ(shownTitles(*favourites), (std::vector<std::string>{titleOf(1), titleOf(4)}));
    // A change that keeps the marks changes no row.
    articles[1]->setReadDate(foundation::Date::now());
    advance(0.5);
    EXPECT_EQ(shownTitles(*favourites), (std::vector<std::string>{titleOf(1), titleOf(4)}));
    // A favourite whose date changes moves to its new place.
    articles[4]->setPubDate(foundation::Date::now());
    advance(0.5);
    // Article 4 dated from 06:00 and article 1 from 09:00; the fixture's clock started at 12:00,
    // so the new date puts 4 on top.
    EXPECT_EQ(shownTitles(*favourites), (std::vector<std::string>{titleOf(4), titleOf(1)}));
    mark(1, false);
    mark(4, false);
    EXPECT_EQ(favourites->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(FavouritesTest, OnAPhoneATapOnlyDeselects)
{
    auto favourites = showFavourites();
    mark(2, true);
    ASSERT_TRUE(ui::testing::tapRow(favourites->tableView(), IndexPath::indexPathForRow(0, 0)));
    advance(0.5);
    EXPECT_EQ(navigation->topViewController(), favourites);
    EXPECT_FALSE(favourites->tableView()->indexPathForSelectedRow());
}

TEST_F(FavouritesTest, OnAPadATapOpensTheArticleWithTheFavouritesToPageThrough)
{
    // Replaces the phone profile of the ListTest constructor before the screen is built.
    setDevice(foundation::DeviceProfile::ipad());
    auto favourites = showFavourites();
    mark(2, true);
    mark(0, true);
    // The rows are articles 0 and 2, so row 1 is article 2, although it was marked first.
    ASSERT_TRUE(ui::testing::tapRow(favourites->tableView(), IndexPath::indexPathForRow(1, 0)));
    advance(1.0);
    auto article = std::dynamic_pointer_cast<ArticleController>(navigation->topViewController());
    ASSERT_TRUE(article);
    EXPECT_EQ(article->article(), articles[2]);
    EXPECT_EQ(article->articles(), (std::vector<std::shared_ptr<Article>>{articles[0], articles[2]}));
}

} // namespace
