/*
 * Checks the list of categories, which the phone shows in a popover over the list of posts and the
 * pad as a panel. A phone test launches the list, presents the categories from its drop-down,
 * picks rows and then reads the effect from the list, the server's request count and the log.
 * Configured categories have to be set before the screen is built.
 */
#include "core/KestravaManager.h"
#include "kit/KRSelectView.h"
#include "kit/SVCategoryCell.h"
#include "kit/SVHeaderView.h"
#include "kit/ZNPopoverController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/Toolbar.h"
#include "screens/CategoriesController.h"
#include "store/Category.h"
#include "tests/screens/ListFixture.h"

#include <gtest/gtest.h>

using namespace screens_testing;
using testing_support::Reply;
using ui::IndexPath;

namespace {

// The categories list in a popover from the list's drop-down, as the phone shows it, over
// the demo bundle's list with its first page.
class CategoriesTest : public ListTest {
protected:
    // The reply is scripted before the launch asks for it, and the categories get their list
    // before they are presented. The final layout pass makes sure the table has cells to read.
    // List and popover are kept as members, so they live on after this returns.
    std::shared_ptr<CategoriesController> showCategories(const std::string& layout = "CategoriesController")
    {
        scriptPosts({Reply::text(postsReply(numberedPosts(1, 3)))});
        list = launchList();
        settle();
        auto categories = std::make_shared<CategoriesController>(layout);
        categories->setArticleListController(list);
        popover = ZNPopoverController::initWithViewController(categories);
        popover->setContentSize({280, 400});
        popover->presentPopoverFromView(list->_categoryDropdownButton);
        advance(0.5);
        categories->_tableView->layoutIfNeeded();
        return categories;
    }

    // A row scrolled out of view has no cell; the placeholder text then makes the comparison fail
    // readably instead of reading through a null pointer.
    static std::string rowText(CategoriesController& categories, int section, int row)
    {
        auto cell = categories._tableView->cellForRowAtIndexPath(IndexPath::indexPathForRow(row, section));
        return cell ? cell->textLabel()->text() : "(no cell)";
    }

    std::shared_ptr<FirstViewController> list;
    std::shared_ptr<ZNPopoverController> popover;
};

TEST_F(CategoriesTest, ShowsAllPostsAndFavouritesThenTheConfiguredCategoriesUnderASearchBar)
{
    auto categories = showCategories();
    ASSERT_TRUE(categories->_tableView);
    auto& table = *categories->_tableView;
    EXPECT_EQ(categories->title(), "Categories");
    EXPECT_EQ(categories->_searchBar->placeholder(), "Find an article...");
    EXPECT_EQ(categories->_searchBar->tintColor(), KestravaManager::kestravaUISearchBarColor());
    EXPECT_FALSE(categories->_toolbar->isHidden());
    ASSERT_EQ(table.numberOfSections(), 2);
    ASSERT_EQ(table.numberOfRowsInSection(0), 2);
    EXPECT_EQ(rowText(*categories, 0, 0), "All posts");
    EXPECT_EQ(rowText(*categories, 0, 1), "Favorites");
    const char* names[] = {"News", "City Life", "Culture", "Sport", "Food & Drink", "Science & Tech"};
    ASSERT_EQ(table.numberOfRowsInSection(1), 6);
    for (int row = 0; row < 6; ++row) {
        // Six rows of 65 points need 390, which together with the two fixed rows is more than the
        // 400-point popover shows. Scrolling one row height before each row but the first brings
        // it into view.
        ui::testing::scrollBy(categories->_tableView, {0, row ? 65.0 : 0.0});
        EXPECT_EQ(rowText(*categories, 1, row), names[row]);
        auto cell = table.cellForRowAtIndexPath(IndexPath::indexPathForRow(row, 1));
        EXPECT_TRUE(std::dynamic_pointer_cast<SVCategoryCell>(cell)) << row;
        EXPECT_EQ(cell->frame().height(), 65) << row;
    }
    // The phone draws the one-space title in a 20-point header; the first section has none.
    EXPECT_EQ(categories->heightForHeaderInSection(table, 0), 0.0);
    EXPECT_EQ(categories->heightForHeaderInSection(table, 1), 20.0);
    EXPECT_EQ(categories->titleForHeaderInSection(table, 1), " ");
    // With no view of its own for the header, the table falls back to drawing the title.
    EXPECT_EQ(categories->viewForHeaderInSection(table, 1), nullptr);
    // The categories are stored as they are read.
    EXPECT_TRUE(Category::categoryWithSlug("culture"));
}

TEST_F(CategoriesTest, APickHandsTheListingToTheListAndOnlyACategorySendsAnEvent)
{
    auto categories = showCategories();
    auto table = categories->_tableView;

    ASSERT_TRUE(ui::testing::tapRow(table, IndexPath::indexPathForRow(1, 0)));
    EXPECT_TRUE(list->favouriteSelected());

    // The count is taken after the pick of the favourites, so just the request caused by the next
    // pick can raise it.
    size_t requests = postsRequests();
    ASSERT_TRUE(ui::testing::tapRow(table, IndexPath::indexPathForRow(0, 0)));
    EXPECT_FALSE(list->favouriteSelected());
    EXPECT_TRUE(waitFor([&] { return postsRequests() > requests; })) << "the newest posts are asked for again";
    // This has to be checked before a category is picked, because the log keeps its lines for the
    // whole test.
    EXPECT_FALSE(logs().contains("(list_category)"));

    ASSERT_TRUE(ui::testing::tapRow(table, IndexPath::indexPathForRow(2, 1)));
    EXPECT_TRUE(logs().contains("analytics event (list_category) (culture) (all)"));
    // The list closes the popover; the pick itself stays selected.
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath::indexPathForRow(2, 1));
}

TEST_F(CategoriesTest, ACategoryNamedByTheSiteShowsItsNameAsText)
{
    // The configured array replaces the demo categories and is set before the screen reads them.
    // The name holds a character reference, and the row has to show it as a plain "&".
    setConfiguration({"Wordpress", "MainCategories"},
        foundation::Value(foundation::Array{foundation::Value(foundation::Dictionary{{"slug", "sci"}, {"name", "Sci &#038; neve"}})}));
    auto categories = showCategories();
    EXPECT_EQ(rowText(*categories, 1, 0), "Sci & neve");
}

TEST_F(CategoriesTest, WithoutConfiguredCategoriesTheFixedRowsStillWork)
{
    setConfiguration({"Wordpress", "MainCategories"}, foundation::Value());
    auto categories = showCategories();
    // The second section remains, with no rows, so the positions of the fixed rows do not shift.
    EXPECT_EQ(categories->_tableView->numberOfRowsInSection(1), 0);
    ASSERT_TRUE(ui::testing::tapRow(categories->_tableView, IndexPath::indexPathForRow(1, 0)));
    EXPECT_TRUE(list->favouriteSelected());
}

TEST_F(CategoriesTest, EndingTheSearchLeavesTheBarsCancelButtonUsable)
{
    auto categories = showCategories();
    auto bar = categories->_searchBar;
    bar->setShowsCancelButton(true);
    ASSERT_TRUE(bar->cancelButton());
    // The button is disabled by hand, the state that enableCancelButton has to undo.
    bar->cancelButton()->setEnabled(false);
    categories->enableCancelButton(*bar);
    EXPECT_TRUE(bar->cancelButton()->isEnabled());
}

TEST_F(CategoriesTest, TheListGoneAPickDoesNothing)
{
    auto categories = showCategories();
    // The selection method is called directly, with the list taken away first. The pick has to end
    // quietly and, although the row is a category, send no event.
    categories->setArticleListController({});
    categories->didSelectRowAtIndexPath(*categories->_tableView, IndexPath::indexPathForRow(0, 1));
    EXPECT_FALSE(logs().contains("(list_category)"));
}

TEST_F(CategoriesTest, OnAPadThePanelHasNoToolbarAndHeaderViewsForBothSections)
{
    // The device is set before the screen is built, and neither a list nor a popover is needed,
    // since asking for the view is enough to set up the panel.
    setDevice(foundation::DeviceProfile::ipad());
    auto categories = std::make_shared<CategoriesController>("CategoriesController_iPad");
    auto view = categories->view();
    EXPECT_TRUE(categories->_toolbar->isHidden());
    // With the toolbar hidden, the table takes the whole view.
    EXPECT_EQ(categories->_tableView->frame(), view->bounds());
    auto& table = *categories->_tableView;
    for (int section = 0; section < 2; ++section) {
        auto header = categories->viewForHeaderInSection(table, section);
        ASSERT_TRUE(std::dynamic_pointer_cast<SVHeaderView>(header)) << section;
        EXPECT_EQ(header->frame(), gfx::Rect(0, 0, 300, 20));
    }
    // The first section does supply a header view on the pad, but its height of zero keeps it from
    // taking any room.
    EXPECT_EQ(categories->heightForHeaderInSection(table, 0), 0.0);
}

} // namespace
