/*
 * Builds and runs a two-section table: two fixed rows first, then one row for each main category,
 * with a search bar as the table's header. One builder serves both device layouts and, when the
 * layout's owner is a CategoriesController, connects the views, their delegates and the close
 * button to it. viewDidLoad then styles these views and reads the categories into a vector, which
 * the row count, the cell text and the selection all index by row. Picks and search events take
 * the same way out: the weak reference to the article list is locked for the call, and nothing
 * happens if the list is gone.
 */
#include "screens/CategoriesController.h"

#include "core/KRSiteText.h"
#include "core/KestravaManager.h"
#include "screens/FirstViewController.h"
#include "kit/KRToolbar.h"
#include "kit/SVCategoryCell.h"
#include "kit/SVHeaderView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/NavigationController.h"
#include "store/Category.h"

namespace {

// Dequeuing and creating a cell must use the same identifier, or scrolled-off cells would not be
// found again for reuse.
constexpr const char* cellIdentifier = "cell";
constexpr int fixedSection = 0;
constexpr int categoriesSection = 1;
constexpr int allPostsRow = 0;
constexpr int favouritesRow = 1;

bool isPad()
{
    return foundation::DeviceProfile::current().isPad();
}

// The phone's popover sets its own size; the pad's panel is the root's left column.
const ui::LayoutRegistration phoneLayout("CategoriesController",
    [](ui::LayoutBuilder& layout) { return CategoriesController::buildLayout(layout, gfx::Rect(0, 0, 280, 400)); });
const ui::LayoutRegistration padLayout("CategoriesController_iPad",
    [](ui::LayoutBuilder& layout) { return CategoriesController::buildLayout(layout, gfx::Rect(0, 0, 300, 1004)); });

} // namespace

// Everything is sized from the frame, so the two layouts differ only in the rectangle passed in.
// With the phone's 280 by 400, the toolbar takes the top strip at full width and the table gets
// 400 minus the toolbar's height, starting right below it.
std::shared_ptr<ui::View> CategoriesController::buildLayout(ui::LayoutBuilder& layout, const gfx::Rect& frame)
{
    auto flexible = ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight;
    auto view = layout.add(std::make_shared<ui::View>(frame));
    view->setAutoresizingMask(flexible);
    double width = frame.width();

    auto toolbar = layout.add(std::make_shared<KRToolbar>(gfx::Rect(0, 0, width, ui::Toolbar::height)));
    toolbar->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    toolbar->setTintColor(KestravaManager::kestravaUISearchBarColor());
    auto close = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Done);
    // The flexible space comes first and takes up the free width, which pushes the close button to
    // the right edge.
    toolbar->setItems({ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::FlexibleSpace), close});
    view->addSubview(toolbar);

    auto table = layout.add(std::make_shared<ui::TableView>(
        gfx::Rect(0, ui::Toolbar::height, width, frame.height() - ui::Toolbar::height), ui::TableViewStyle::Plain));
    table->setAutoresizingMask(flexible);
    auto search = layout.add(std::make_shared<ui::SearchBar>(gfx::Rect(0, 0, width, ui::SearchBar::height)));
    search->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    table->setTableHeaderView(search);
    view->addSubview(table);

    // With another kind of owner, or none, the view tree is still returned but the outlets stay
    // null. This is why viewDidLoad tests each outlet before using it.
    if (auto owner = layout.ownerAs<CategoriesController>()) {
        owner->_toolbar = toolbar;
        owner->_tableView = table;
        owner->_searchBar = search;
        table->setDataSource(owner);
        table->setDelegate(owner);
        search->setDelegate(owner);
        close->setTarget(owner, &CategoriesController::closeController);
    }
    return view;
}

CategoriesController::CategoriesController(std::string nibName, std::shared_ptr<foundation::Bundle> bundle)
    : ui::ViewController(std::move(nibName), std::move(bundle))
{
}

void CategoriesController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    setTitle(foundation::localized("Categories"));
    if (_tableView) {
        _tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        // A clear table lets the faint shade set on the root view show behind the rows.
        _tableView->setBackgroundColor(gfx::Color::clear());
    }
    view()->setBackgroundColor(gfx::Color::grey(0, 0.15));
    // The configured colour is optional; without one the bar falls back to a dark grey.
    if (_searchBar)
        _searchBar->setTintColor(KestravaManager::kestravaUISearchBarColor().value_or(gfx::Color(0.3, 0.3, 0.3, 1.0)));
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    // The pad's panel shows no toolbar, so the table is stretched over the full bounds; otherwise
    // an empty strip of the toolbar's height would stay above it.
    if (isPad()) {
        if (_toolbar)
            _toolbar->setHidden(true);
        if (_tableView)
            _tableView->setFrame(view()->bounds());
    }
    loadCategories();
    if (_searchBar)
        _searchBar->setPlaceholder(foundation::localized("Find an article..."));
}

bool CategoriesController::shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation)
{
    return true;
}

// Replaces the vector without telling the table. A call made once the rows are on screen needs a
// table reload after it, or the row count and the cells drift apart.
void CategoriesController::loadCategories()
{
    _categories = KestravaManager::mainCategories();
}

void CategoriesController::closeController()
{
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

int CategoriesController::numberOfSectionsInTableView(ui::TableView&)
{
    return 2;
}

int CategoriesController::numberOfRowsInSection(ui::TableView&, int section)
{
    if (section == fixedSection)
        return 2;
    if (section == categoriesSection)
        return int(_categories.size());
    return 0;
}

std::shared_ptr<ui::TableViewCell> CategoriesController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(cellIdentifier);
    if (!cell)
        cell = std::make_shared<SVCategoryCell>(ui::TableViewCellStyle::Subtitle, cellIdentifier);
    std::string text;
    // As an unsigned value, a negative row turns into a huge number, so the single upper-bound
    // test covers both ends.
    size_t row = size_t(indexPath.row());
    if (indexPath.section() == fixedSection)
        text = foundation::localized(indexPath.row() == allPostsRow ? "All posts" : "Favorites");
    else if (row < _categories.size())
        text = KRSiteText::plainText(_categories[row]->name().value_or(""));
    // A category that the site's posts also name keeps the site's name, which is HTML text.
    cell->textLabel()->setText(text);
    return cell;
}

// The blank title gives the categories a header without words; the fixed rows get no title at all.
std::optional<std::string> CategoriesController::titleForHeaderInSection(ui::TableView&, int section)
{
    if (section == categoriesSection)
        return std::string(" ");
    return std::nullopt;
}

std::optional<double> CategoriesController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return rowHeight;
}

std::optional<double> CategoriesController::heightForHeaderInSection(ui::TableView&, int section)
{
    return section == categoriesSection ? headerHeight : 0;
}

// The pad hands out the header for the first section too, where its height of 0 hides it.
std::shared_ptr<ui::View> CategoriesController::viewForHeaderInSection(ui::TableView&, int)
{
    if (!isPad())
        return nullptr;
    // The width of 300 matches the pad layout's frame.
    return std::make_shared<SVHeaderView>(gfx::Rect(0, 0, 300, headerHeight));
}

// The list closes the phone's popover itself when it loads the listing picked; the row
// stays selected, which shows the reader's choice on the pad's panel.
void CategoriesController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto list = articleListController();
    if (!list)
        return;
    if (indexPath.section() == fixedSection) {
        if (indexPath.row() == allPostsRow)
            list->reloadArticles();
        else if (indexPath.row() == favouritesRow)
            list->loadFavouriteArticles();
        return;
    }
    size_t row = size_t(indexPath.row());
    if (indexPath.section() != categoriesSection || row >= _categories.size())
        return;
    // This copies the shared pointer, so the category stays alive for the slug below even if the
    // list's work leads to _categories being replaced.
    auto category = _categories[row];
    list->loadCategory(category);
    // A category without a slug is reported with an empty string.
    KestravaManager::analyticsCategoryListWithSlug(category->slug().value_or(""));
}

void CategoriesController::searchBarTextDidBeginEditing(ui::SearchBar& searchBar)
{
    if (auto list = articleListController())
        list->searchBarTextDidBeginEditing(searchBar);
}

void CategoriesController::searchBarTextDidEndEditing(ui::SearchBar& searchBar)
{
    if (auto list = articleListController())
        list->searchBarTextDidEndEditing(searchBar);
}

void CategoriesController::searchBarSearchButtonClicked(ui::SearchBar& searchBar)
{
    if (auto list = articleListController())
        list->searchBarSearchButtonClicked(searchBar);
}

void CategoriesController::searchBarCancelButtonClicked(ui::SearchBar& searchBar)
{
    if (auto list = articleListController())
        list->searchBarCancelButtonClicked(searchBar);
}

// The text goes on unchanged at each event, with no delay or minimum length applied here.
void CategoriesController::textDidChange(ui::SearchBar& searchBar, const std::string& searchText)
{
    if (auto list = articleListController())
        list->textDidChange(searchBar, searchText);
}

void CategoriesController::enableCancelButton(ui::SearchBar& searchBar)
{
    if (auto list = articleListController())
        list->enableCancelButton(searchBar);
}
