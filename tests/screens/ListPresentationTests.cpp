/*
 * Launches the article list against scripted posts and checks how it presents them: row and header
 * heights, day tags, swipe menus, comment counts and the visitor counter. The fixture tests start
 * with showList, which sets the list style and the server's reply before the launch, because the
 * launch itself asks for the first listing. They then either put questions to the list's own table
 * methods or send simulated gestures, let time pass and look at the cells. The tag titles are also
 * checked without a list, at a fixed moment in a fixed time zone.
 */
#include "core/KestravaManager.h"
#include "platform/foundation/Date.h"
#include "platform/ui/TestKit.h"
#include "plugin/TQWPPostRequest.h"
#include "screens/KRArticleTableCell.h"
#include "screens/KRExtendedArticleTableCell.h"
#include "screens/KRTagView.h"
#include "store/Article.h"
#include "platform/ui/NavigationController.h"
#include "screens/ArticleController.h"
#include "tests/screens/ListFixture.h"

#include <gtest/gtest.h>

using namespace screens_testing;
using testing_support::Reply;
using ui::IndexPath;

namespace {

// Three days: 4 posts on 3 May, 2 on 2 May, 5 on 1 May.
std::vector<Post> threeDays()
{
    std::vector<Post> posts;
    // The ids run on across the days: 1 to 4 on 3 May, 5 and 6 on 2 May, 7 to 11 on 1 May.
    int id = 1;
    for (auto [day, count] : std::vector<std::pair<const char*, int>>{{"2013-05-03", 4}, {"2013-05-02", 2}, {"2013-05-01", 5}}) {
        // The index becomes the hour behind a fixed "0", so 3 May runs from 00:00 to 03:00. A day
        // must therefore hold at most ten posts, or the hour would get three digits.
        for (int i = 0; i < count; ++i)
            posts.push_back({std::to_string(id++), std::string(day) + " 0" + std::to_string(i) + ":00:00"});
    }
    return posts;
}

class ListPresentationTest : public ListTest {
protected:
    // The list comes back unchecked, so callers assert it before use. The posts default to the
    // three days, which give three sections of 4, 2 and 5 rows.
    std::shared_ptr<FirstViewController> showList(bool cards, std::vector<Post> posts = threeDays())
    {
        setCards(cards);
        scriptPosts({Reply::text(postsReply(posts))});
        auto list = launchList();
        settle();
        return list;
    }
    // Takes the section before the row, the reverse of indexPathForRow. A list that gives no
    // height yields -1, which fails the comparison instead of throwing.
    static double height(FirstViewController& list, int section, int row)
    {
        return list.heightForRowAtIndexPath(*list.tableView(), IndexPath::indexPathForRow(row, section)).value_or(-1);
    }
};

TEST_F(ListPresentationTest, RowsAre75HighAnd135WithTheirMenuOpenWithoutHeaders)
{
    auto list = showList(false);
    ASSERT_TRUE(list);
    auto& table = *list->tableView();
    for (int section = 0; section < 3; ++section) {
        EXPECT_EQ(list->heightForHeaderInSection(table, section), 0.0);
        EXPECT_EQ(list->viewForHeaderInSection(table, section), nullptr);
        for (int row = 0; row < list->numberOfRowsInSection(table, section); ++row)
            EXPECT_EQ(height(*list, section, row), 75.0) << section << "/" << row;
    }
    // The open menu is a state of the article, here the second of 2 May, and the height is worked
    // out from it: 75 plus 60 for the menu. Asking the list directly needs no reload of the table.
    list->listing().articleAt(1, 1)->setMenuVisible(true);
    EXPECT_EQ(height(*list, 1, 1), 135.0);
    // Past the data there is nothing to show.
    EXPECT_EQ(list->numberOfRowsInSection(table, 3), 0);
    // Section 0 has four rows, so row 9 lies past its end and must give a null cell.
    EXPECT_EQ(list->cellForRowAtIndexPath(table, IndexPath::indexPathForRow(9, 0)), nullptr);
    // This time the table is asked, not the list, so the height checked is the one the cell was
    // really laid out with.
    auto cell = std::dynamic_pointer_cast<KRArticleTableCell>(table.cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->frame().height(), 75.0);
}

// Only the last row of the whole list gets the extra 30: row 4 of section 2 is 280 high, while the
// last rows of the first two days stay at 250. An open menu adds its 60 on top of either, giving
// 310 and 340.
TEST_F(ListPresentationTest, CardsAre250TheLastOfTheList280AndOpenMenusAdd60)
{
    auto list = showList(true);
    ASSERT_TRUE(list);
    EXPECT_EQ(height(*list, 0, 3), 250.0);
    EXPECT_EQ(height(*list, 1, 1), 250.0);
    EXPECT_EQ(height(*list, 2, 4), 280.0);
    list->listing().articleAt(0, 0)->setMenuVisible(true);
    list->listing().articleAt(2, 4)->setMenuVisible(true);
    EXPECT_EQ(height(*list, 0, 0), 310.0);
    EXPECT_EQ(height(*list, 2, 4), 340.0);
    // The card style reserves almost no room for a header, against exactly 0 in the plain style,
    // although the tag view handed out for it is 100 high.
    EXPECT_EQ(list->heightForHeaderInSection(*list->tableView(), 0), 0.01);
}

// The tags head the card sections: today's and yesterday's by name, older days by date,
// the sticky posts without text.
TEST_F(ListPresentationTest, DayTagsNameTodayAndYesterdayAndDateTheOthers)
{
    auto posts = threeDays();
    // The sticky post is the oldest and comes last in the reply, yet its section is expected
    // first, so the flag decides its place and not the date.
    posts.push_back({"99", "2013-04-01 10:00:00", true});
    auto list = showList(true, posts);
    ASSERT_TRUE(list);
    auto& table = *list->tableView();
    std::vector<std::string> titles;
    for (int section = 0; section < 4; ++section) {
        auto tag = std::dynamic_pointer_cast<KRTagView>(list->viewForHeaderInSection(table, section));
        ASSERT_TRUE(tag);
        titles.push_back(tag->title());
        EXPECT_EQ(tag->frame().width(), table.bounds().width());
        EXPECT_EQ(tag->frame().height(), 100.0);
        EXPECT_DOUBLE_EQ(tag->layer()->shadowOpacity(), 0.7);
    }
    // "Today" stands for 3 May and "Yesterday" for 2 May, so these titles hold only while the
    // test's clock stands on 3 May 2013.
    EXPECT_EQ(titles, (std::vector<std::string>{"", "Today", "Yesterday", "May 1, 2013"}));
}

// Calendar days of the device's time zone: on the night the clocks go back, 24 hours
// before 23:30 is still the same day, yet the day before is yesterday.
TEST(KRTagViewTitle, CountsCalendarDaysAcrossTheChangeOfTheClocks)
{
    // This test has no fixture to reset the device, so it puts the saved profile back itself. The
    // checks in between are EXPECT and not ASSERT, since an early return would leave the Rome time
    // zone to the tests that follow.
    auto saved = foundation::DeviceProfile::current();
    auto device = foundation::DeviceProfile::iphone();
    device.timeZoneIdentifier = "Europe/Rome";
    foundation::DeviceProfile::setCurrent(device);
    auto lateOnTheLongDay = foundation::Date::fromTimeIntervalSince1970(1382913000); // 27 Oct 2013 23:30 CET
    EXPECT_EQ(KRTagView::titleForSectionKey("2013-10-27", lateOnTheLongDay), "Today");
    // 23:30 CET is 22:30 UTC, and 24 hours earlier Rome was still on summer time, at 00:30 on 27
    // October. Taking 86400 seconds off would therefore miss the 26th, so the title has to count
    // calendar days.
    EXPECT_EQ(KRTagView::titleForSectionKey("2013-10-26", lateOnTheLongDay), "Yesterday");
    EXPECT_EQ(KRTagView::titleForSectionKey("2013-10-25", lateOnTheLongDay), "Oct 25, 2013");
    EXPECT_EQ(KRTagView::titleForSectionKey(TQWPPostRequest::stickySectionKey, lateOnTheLongDay), "");
    // A key that is no date gives an empty title, just as the sticky key does.
    EXPECT_EQ(KRTagView::titleForSectionKey("not a day", lateOnTheLongDay), "");
    foundation::DeviceProfile::setCurrent(saved);
}

// The tags show while the list moves and go when it rests; those of a former listing
// are let go at the next reload.
TEST_F(ListPresentationTest, TagsFadeInWhileScrollingOutAtRestAndGoWithTheirListing)
{
    auto list = showList(true);
    ASSERT_TRUE(list);
    // Carries out any pending layout, so that the tags of the visible sections exist before the
    // first one is picked.
    list->tableView()->layoutIfNeeded();
    ASSERT_FALSE(list->tagViews().empty());
    auto tag = list->tagViews().front();
    ui::testing::drag(list->tableView(), {0, -300}, 10, false);
    advance(0.5);
    // A shown tag stops at 0.9, so the cards stay faintly visible through it.
    EXPECT_DOUBLE_EQ(tag->alpha(), 0.9);
    ui::testing::drag(list->tableView(), {0, 0}, 1, true, 0.2);
    // The wait has to cover both the list coming to rest and the fade that follows.
    advance(5.0);
    EXPECT_DOUBLE_EQ(tag->alpha(), 0.0);

    list->loadRequestArticles();
    list->tableView()->layoutIfNeeded();
    // The search compares pointers, so a new tag for the same day does not pass for the old one.
    // The check after it makes sure that new tags took its place.
    EXPECT_EQ(std::find(list->tagViews().begin(), list->tagViews().end(), tag), list->tagViews().end());
    EXPECT_FALSE(list->tagViews().empty());
}

// A swipe to the right opens a row's menu, which grows the row; opening another closes
// the one open before, and a swipe to the left closes it again.
TEST_F(ListPresentationTest, ASwipeOpensARowsMenuAndClosesTheOneOpenBefore)
{
    auto list = showList(false);
    ASSERT_TRUE(list);
    auto table = list->tableView();
    // These cells are kept for the whole test, so the later checks rely on the table using the
    // same cells for the two rows while their heights change.
    auto rows = ui::testing::visibleCellsOf<KRArticleTableCell>(table);
    ASSERT_GE(rows.size(), 2u);

    ui::testing::swipeHorizontally(rows[0], 200);
    advance(1.0);
    EXPECT_TRUE(rows[0]->menuVisible());
    // The cell and its article both hold the menu state; the row height follows the article's, so
    // the two must agree.
    EXPECT_TRUE(rows[0]->article()->menuVisible());
    EXPECT_EQ(rows[0]->frame().height(), 135.0);
    EXPECT_DOUBLE_EQ(rows[0]->optionButtonsView()->alpha(), 1.0);
    // The panel keeps 30 points free on either side and runs from 65 to 125, which leaves 10 below
    // it in the 135 high row.
    EXPECT_EQ(rows[0]->optionButtonsView()->frame(), gfx::Rect(30, 65, rows[0]->bounds().width() - 60, 60));

    ui::testing::swipeHorizontally(rows[1], 200);
    advance(1.0);
    EXPECT_TRUE(rows[1]->menuVisible());
    EXPECT_FALSE(rows[0]->menuVisible());
    EXPECT_EQ(rows[0]->frame().height(), 75.0);
    EXPECT_EQ(list->selectedCell(), rows[1]);

    // A swipe to the left closes the menu; on a closed row it leaves it closed.
    ui::testing::swipeHorizontally(rows[1], -200);
    advance(1.0);
    EXPECT_FALSE(rows[1]->menuVisible());
    EXPECT_EQ(list->selectedCell(), nullptr);
    EXPECT_EQ(rows[1]->frame().height(), 75.0);
    ui::testing::swipeHorizontally(rows[1], -200);
    advance(1.0);
    EXPECT_FALSE(rows[1]->menuVisible());

    ui::testing::swipeHorizontally(rows[1], 200);
    advance(1.0);
    ASSERT_TRUE(rows[1]->menuVisible());

    // The panel's buttons share the row's article over the list.
    ASSERT_TRUE(ui::testing::tap(rows[1]->optionButtonsView()->twitterButton));
    advance(1.0);
    // The share sheet is presented by the application's navigation controller and not by the list
    // itself.
    EXPECT_NE(delegate()->navigationController()->presentedViewController(), nullptr);
}

// A tap on a row with its menu open only closes the menu; on a closed row it opens the
// article.
TEST_F(ListPresentationTest, ATapClosesAnOpenMenuFirstAndOpensTheArticleOtherwise)
{
    auto list = showList(false);
    ASSERT_TRUE(list);
    auto table = list->tableView();
    auto row = ui::testing::visibleCellsOf<KRArticleTableCell>(table).front();
    ui::testing::swipeHorizontally(row, 200);
    advance(1.0);
    ASSERT_TRUE(row->menuVisible());
    ui::testing::tap(row->cellContentView());
    advance(1.0);
    EXPECT_FALSE(row->menuVisible());
    // With no article screen made, the tap was used up by closing the menu.
    EXPECT_EQ(list->articleController(), nullptr);

    ASSERT_TRUE(ui::testing::tapRow(table, IndexPath::indexPathForRow(0, 0)));
    advance(1.0);
    ASSERT_TRUE(list->articleController());
    EXPECT_EQ(list->articleController()->article(), list->listing().articleAt(0, 0));
}

TEST_F(ListPresentationTest, CommentCountsShowOnlyWhenThereAreCommentsWithTheStylesSpacing)
{
    // The first post keeps the default of no comments and the second gets 7. The first is also the
    // newer one, so they fill rows 0 and 1 in that order.
    std::vector<Post> posts = {{"1", "2013-05-03 10:00:00"}, {"2", "2013-05-03 09:00:00"}};
    posts[1].comments = 7;
    auto list = showList(true, posts);
    ASSERT_TRUE(list);
    struct Case {
        bool cards;
        const char* seven;
    };
    for (auto c : {Case{true, "  7"}, Case{false, "7"}}) {
        // The style changes on a running list, so the cells are asked for only once the listing is
        // in place again.
        setCards(c.cards);
        ASSERT_TRUE(waitForListing(list));
        auto& table = *list->tableView();
        // The cast goes to the type that the cells of both styles share, so one set of checks
        // serves both passes. The card style puts two spaces before the number, the plain style
        // none.
        auto none = std::dynamic_pointer_cast<KRArticleCell>(list->cellForRowAtIndexPath(table, IndexPath::indexPathForRow(0, 0)));
        auto seven = std::dynamic_pointer_cast<KRArticleCell>(list->cellForRowAtIndexPath(table, IndexPath::indexPathForRow(1, 0)));
        ASSERT_TRUE(none && seven);
        EXPECT_EQ(none->commentCountLabel()->text(), "") << c.cards;
        EXPECT_TRUE(none->commentIcon()->isHidden()) << c.cards;
        EXPECT_EQ(seven->commentCountLabel()->text(), c.seven);
        EXPECT_FALSE(seven->commentIcon()->isHidden()) << c.cards;
    }
}

} // namespace

// The title comes from the page in the bundle while the request carries the site's address, so the
// page runs as if the site had served it. It takes no touches.
TEST_F(ListPresentationTest, TheVisitorCounterShowsTheBundlesPageAgainstTheSite)
{
    auto list = showList(true);
    ASSERT_TRUE(list->whoAmungUsWebview);
    EXPECT_EQ(list->whoAmungUsWebview->stringByEvaluatingJavaScriptFromString("document.title"), "Visitors");
    ASSERT_TRUE(list->whoAmungUsWebview->request().URL());
    EXPECT_EQ(list->whoAmungUsWebview->request().URL()->absoluteString(), KestravaManager::baseURL()->absoluteString());
    EXPECT_FALSE(list->whoAmungUsWebview->isUserInteractionEnabled());
}
