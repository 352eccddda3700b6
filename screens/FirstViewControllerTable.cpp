// How the article list draws its listing: the table's data source and delegate, the two
// cell styles, the day tags of the card style, the dots loader and the connection-error
// view that stand in for the table, and the toolbar's shadow.
#include "core/KestravaManager.h"
#include "kit/ZNLoaderView.h"
#include "platform/foundation/Date.h"
#include "platform/graphics/Path.h"
#include "screens/FirstViewController.h"
#include "screens/KRArticleImageURL.h"
#include "screens/KRArticleTableCell.h"
#include "screens/KRExtendedArticleTableCell.h"
#include "core/KRSiteText.h"
#include "screens/KRTagView.h"
#include "store/Article.h"

#include <algorithm>

namespace {

// Each cell class has its own reuse identifier, so a cell dequeued under one name is never of the
// other style, even when the style changes between two loads.
constexpr const char* extendedCellIdentifier = "extendedArticleCell";
constexpr const char* normalCellIdentifier = "normalArticleCell";
constexpr double tagFadeDuration = 0.4;
constexpr double loaderShowDuration = 0.5;
constexpr double loaderHideDuration = 0.4;
constexpr double errorFadeDuration = 0.25;

} // namespace

// Asked of the manager at every call and not kept here. Cells, heights and headers all branch on
// it, so they agree only if the table is reloaded after the setting changes.
bool FirstViewController::isCardStyle() const
{
    return KestravaManager::defaultManager()->extendedVisualizationEnabled();
}

// Every reload hands out new day tags; the ones kept for the listing before go.
void FirstViewController::reloadTable()
{
    // Cleared before the reload, because tagViewForSection adds the new tags when the table asks
    // for its headers. Clearing afterwards could drop those from the fading.
    _tagViews.clear();
    if (_tableView)
        _tableView->reloadData();
}

void FirstViewController::removeSectionsAnimated()
{
    // Taken while the listing still has its sections: three sections give the indexes 0, 1 and 2.
    std::vector<int> sections(size_t(_listing.numberOfSections()));
    for (size_t i = 0; i < sections.size(); ++i)
        sections[i] = int(i);
    // The listing has to be empty before the table deletes its sections, since the table asks for
    // the count again and expects it to be the old one less the deleted ones.
    _listing.clear();
    _tagViews.clear();
    if (_tableView && !sections.empty())
        _tableView->deleteSections(sections, ui::TableViewRowAnimation::Fade);
}

int FirstViewController::numberOfSectionsInTableView(ui::TableView&)
{
    return _listing.numberOfSections();
}

int FirstViewController::numberOfRowsInSection(ui::TableView&, int section)
{
    return _listing.numberOfRowsInSection(section);
}

std::shared_ptr<ui::TableViewCell> FirstViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    return isCardStyle() ? extendedCellForTableView(tableView, indexPath) : normalCellForTableView(tableView, indexPath);
}

// The texts both cell styles share. A missing title or description becomes an empty text instead
// of being skipped, so a reused cell never keeps the words of its former row.
void FirstViewController::fillCell(KRArticleCell& cell, const Article& article)
{
    cell.postTitleLabel()->setText(KRSiteText::plainText(article.title().value_or("")));
    if (auto description = cell.descriptionLabel())
        description->setText(KRSiteText::plainText(article.desc().value_or("")));
    cell.dateLabel()->setText(article.localizedDateString());
    cell.setRead(article.readDate().has_value());
}

// A dequeued cell still carries the state of its former row, so everything that depends on the
// article is set again on every call, and only the fixed looks and the menu blocks are left to the
// making of a new cell.
std::shared_ptr<ui::TableViewCell> FirstViewController::extendedCellForTableView(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto article = _listing.articleAt(indexPath.section(), indexPath.row());
    if (!article)
        return nullptr;
    auto cell = std::dynamic_pointer_cast<KRExtendedArticleTableCell>(
        tableView.dequeueReusableCellWithIdentifier(extendedCellIdentifier));
    if (!cell) {
        cell = KRExtendedArticleTableCell::make(extendedCellIdentifier);
        cell->setRootController(self());
        cell->dateLabel()->setTextColor(gfx::Color::grey(0.5));
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        watchMenu(cell);
    }
    // Set before the menu is closed below: setMenuVisible writes its flag to the article the cell
    // holds, so here it is this row's article that is marked closed.
    cell->setArticle(article);
    fillCell(*cell, *article);
    // Closing also runs the closed block from watchMenu, which makes the screen forget this cell
    // if it was the one remembered.
    cell->setMenuVisible(false, false);
    cell->setRootTableView(_tableView);
    // No comments give an empty label, while 12 comments give "12" with two spaces in front.
    uint32_t comments = article->commentCountUnsignedInteger();
    cell->commentCountLabel()->setText(comments ? "  " + std::to_string(comments) : std::string());
    cell->setIsLast(_listing.isLastRow(indexPath.section(), indexPath.row()));
    cell->postImageView()->setImage(nullptr);
    cell->setImageURL(articleImageURL(article->mainBigThumbURL(), *article));
    cell->setFavourite(article->isFavourite());
    return cell;
}

// Takes the same course as the card style, but with the smaller thumbnail, a comment count without
// leading spaces, and the menu closed before the new article goes in.
std::shared_ptr<ui::TableViewCell> FirstViewController::normalCellForTableView(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto article = _listing.articleAt(indexPath.section(), indexPath.row());
    if (!article)
        return nullptr;
    auto cell = std::dynamic_pointer_cast<KRArticleTableCell>(tableView.dequeueReusableCellWithIdentifier(normalCellIdentifier));
    if (!cell) {
        cell = KRArticleTableCell::make(normalCellIdentifier);
        cell->setRootController(self());
        if (auto description = cell->descriptionLabel())
            description->setTextColor(gfx::Color::grey(0.4, 1.0));
        cell->dateLabel()->setTextColor(gfx::Color::grey(0.5));
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        watchMenu(cell);
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    fillCell(*cell, *article);
    // Closed before the article is set, so the flag of the row's former article is
    // cleared as well.
    cell->setMenuVisible(false, false);
    cell->setArticle(article);
    cell->setRootTableView(_tableView);
    uint32_t comments = article->commentCountUnsignedInteger();
    cell->commentCountLabel()->setText(comments ? std::to_string(comments) : std::string());
    cell->setIsLast(_listing.isLastRow(indexPath.section(), indexPath.row()));
    cell->postImageView()->setImage(nullptr);
    cell->imageView()->setImage(nullptr);
    cell->setImageURL(articleImageURL(article->mainThumbURL(), *article));
    cell->setFavourite(article->isFavourite());
    return cell;
}

// One menu is open at a time: the cell whose menu opens is remembered, and the one open
// before closes within the same update of the table. A cell forgets itself only when it
// is the one remembered.
void FirstViewController::watchMenu(const std::shared_ptr<KRArticleCell>& cell)
{
    // The cell stores these blocks, so a strong reference to the cell would make it keep itself
    // alive. The screen is held weakly for the same reason, as it may own the cell through its
    // table.
    auto weak = std::weak_ptr<FirstViewController>(self());
    auto weakCell = std::weak_ptr<KRArticleCell>(cell);
    cell->setMenuOpenedBlock([weak, weakCell] {
        auto screen = weak.lock();
        auto opened = weakCell.lock();
        if (!screen || !opened)
            return;
        auto previous = screen->_selectedCell.lock();
        // Remembered before the former cell is closed. If A is open and B opens, closing A runs
        // A's closed block, which finds B here and leaves it in place.
        screen->_selectedCell = weakCell;
        // The same cell may report opening twice, and without the comparison it would then close
        // itself.
        if (previous && previous != opened && previous->menuVisible())
            previous->setMenuVisible(false, true);
    });
    cell->setMenuClosedBlock([weak, weakCell] {
        auto screen = weak.lock();
        if (screen && screen->_selectedCell.lock() == weakCell.lock())
            screen->_selectedCell.reset();
    });
}

// The menu's share is read from the article, not from a cell, because the table also asks about
// rows that have no cell. In card style a last row with its menu open gets lastCardHeight plus
// menuHeight; a row without an article gets no menu share.
std::optional<double> FirstViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto article = _listing.articleAt(indexPath.section(), indexPath.row());
    double menu = article && article->menuVisible() ? menuHeight : 0;
    if (!isCardStyle())
        return rowHeight + menu;
    bool last = _listing.isLastRow(indexPath.section(), indexPath.row());
    return (last ? lastCardHeight : cardHeight) + menu;
}

// In card style the tag is the header's view, so a sliver of a header is kept for it; the plain
// list has neither height nor view.
std::optional<double> FirstViewController::heightForHeaderInSection(ui::TableView&, int)
{
    return isCardStyle() ? 0.01 : 0;
}

std::shared_ptr<ui::View> FirstViewController::viewForHeaderInSection(ui::TableView&, int section)
{
    if (!isCardStyle())
        return nullptr;
    return tagViewForSection(section);
}

// The tag lies over the top of the section's first card: the header itself is almost
// nothing high.
std::shared_ptr<KRTagView> FirstViewController::tagViewForSection(int section)
{
    auto tag = KRTagView::initWithFrame({});
    auto layer = tag->layer();
    layer->setShadowOffset({0, 2});
    layer->setShadowRadius(4.0);
    layer->setShadowOpacity(0.7);
    tag->setAlpha(1.0);
    auto frame = tag->frame();
    // The tag is 100 high although its header is only 0.01, so it reaches down over the card
    // below. Without a table the width is 0.
    tag->setFrame(gfx::Rect(frame.minX(), frame.minY(), _tableView ? _tableView->bounds().width() : 0, 100));
    tag->setTitle(KRTagView::titleForSectionKey(_listing.keyOfSection(section), foundation::Date::now()));
    // Tags that left the screen are of no more use for the fading.
    std::erase_if(_tagViews, [](const auto& kept) { return !kept->superview(); });
    // Added after the sweep: a new tag has no superview yet and would be thrown out with the old
    // ones.
    _tagViews.push_back(tag);
    return tag;
}

// Menus are closed first, so no row stays open behind the article. The article is then looked up
// in the listing by section and row, not taken from the cell.
void FirstViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    closeOpenedVisibleCells();
    if (auto cell = std::dynamic_pointer_cast<KRArticleCell>(tableView.cellForRowAtIndexPath(indexPath));
        cell && cell->menuVisible())
        return;
    openArticle(_listing.articleAt(indexPath.section(), indexPath.row()));
}

void FirstViewController::fadeTags(double alpha)
{
    // The animation works on a copy, which keeps these tags alive and unaffected by a reload that
    // empties _tagViews in the meantime.
    auto tags = _tagViews;
    ui::View::animateWithDuration(tagFadeDuration, [tags, alpha] {
        for (const auto& tag : tags)
            tag->setAlpha(alpha);
    });
}

// Called for every step of a scroll. The menu part runs only while a remembered cell is open, so
// the rows are not reloaded at each step.
void FirstViewController::scrollViewDidScroll(ui::ScrollView&)
{
    fadeTags(0.9);
    auto selected = _selectedCell.lock();
    if (selected && selected->menuVisible()) {
        closeOpenedVisibleCells();
        // A remembered cell that is no longer visible is not reached by the closing above, so it
        // is let go here as well.
        _selectedCell.reset();
    }
}

// The tags show while the list moves and vanish when it comes to rest, however it stops.
void FirstViewController::scrollViewDidEndDecelerating(ui::ScrollView&)
{
    fadeTags(0);
}

void FirstViewController::scrollViewDidEndDragging(ui::ScrollView&, bool decelerate)
{
    // A list that goes on gliding after the finger lifts is not at rest yet; its tags fade in
    // scrollViewDidEndDecelerating.
    if (!decelerate)
        fadeTags(0);
}

// An animated scroll started by the program, such as the one in tableViewScrollToTop, ends here,
// without a drag or a glide.
void FirstViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView&)
{
    fadeTags(0);
}

void FirstViewController::closeOpenedVisibleCells()
{
    if (!_tableView)
        return;
    std::vector<ui::IndexPath> opened;
    for (const auto& visible : _tableView->visibleCells()) {
        auto cell = std::dynamic_pointer_cast<KRArticleCell>(visible);
        if (!cell)
            continue;
        // The flag is read before the cell is closed, as closing clears it. Only rows that were
        // open are noted for the reload, though every article cell in sight is told to close.
        if (cell->menuVisible()) {
            if (auto indexPath = _tableView->indexPathForCell(cell.get()))
                opened.push_back(*indexPath);
        }
        cell->setMenuVisible(false, true);
    }
    // Reloading makes the table ask for the heights again: with the article's flag now cleared, a
    // plain row shrinks from rowHeight plus menuHeight to rowHeight. It waits until the loop is
    // done, so the cells are not exchanged while they are being walked.
    if (!opened.empty())
        _tableView->reloadRowsAtIndexPaths(opened, ui::TableViewRowAnimation::Fade);
}

void FirstViewController::deselectTableViewSelectedRows()
{
    if (!_tableView)
        return;
    for (const auto& cell : _tableView->visibleCells()) {
        if (auto indexPath = _tableView->indexPathForCell(cell.get()))
            _tableView->deselectRowAtIndexPath(*indexPath, false);
        // Only the plain list's cells are told directly; for cards the table's own deselection is
        // all that happens.
        if (std::dynamic_pointer_cast<KRArticleTableCell>(cell))
            cell->setSelected(false);
    }
}

void FirstViewController::tableViewScrollToTop()
{
    if (!_tableView)
        return;
    // An empty listing has no row 0 to scroll to, so a small rectangle at the top is brought into
    // sight instead.
    if (_listing.numberOfRowsInSection(0) > 0)
        _tableView->scrollToRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0), ui::TableViewScrollPosition::Top, true);
    else
        _tableView->scrollRectToVisible(gfx::Rect(0, 0, 10, 30), true);
}

void FirstViewController::setLoaderAnimationActive(bool active)
{
    // Any earlier loader goes first, so turning the loader on twice never stacks two of them.
    if (_loaderView) {
        _loaderView->stopAnimating();
        _loaderView->removeFromSuperview();
        _loaderView.reset();
    }
    auto table = _tableView;
    if (active) {
        auto loader = std::make_shared<ZNLoaderView>();
        _loaderView = loader;
        view()->addSubview(loader);
        loader->setLoaderType(ZNLoaderTypeDots);
        loader->setLoaderColor(gfx::Color::white());
        // Works on _loaderView, which therefore has to be assigned before this call.
        setupLoader();
        ui::View::animateWithDuration(loaderShowDuration, [table, loader] {
            if (table)
                table->setAlpha(0);
            loader->setHidden(false);
        });
        loader->startAnimating();
    } else {
        ui::View::animateWithDuration(loaderHideDuration, [table] {
            if (table)
                table->setAlpha(1);
        });
    }
}

void FirstViewController::setupLoader()
{
    if (!_loaderView)
        return;
    auto bounds = view()->bounds();
    // Centred, with its lower edge 60 above the bottom: a view of 320 by 480 puts the loader at x
    // 60 and y 370.
    _loaderView->setFrame(gfx::Rect((bounds.width() - 200) / 2, bounds.height() - 50 - 60, 200, 50));
}

// The table is hidden once the error view has come in, unless a new load took the error
// view away again in the meantime.
void FirstViewController::showConnectionError()
{
    if (!errorView)
        return;
    auto error = errorView;
    auto table = _tableView;
    // Made transparent before it is unhidden, so that the view fades in instead of flashing up at
    // full strength.
    error->setAlpha(0);
    error->setHidden(false);
    ui::View::animateWithDuration(
        errorFadeDuration,
        [error, table] {
            error->setAlpha(1);
            if (table)
                table->setAlpha(0);
        },
        [shown = std::weak_ptr<ui::View>(error), hidden = std::weak_ptr<ZNTableView>(table)](bool) {
            auto error = shown.lock();
            auto table = hidden.lock();
            if (error && table && !error->isHidden())
                table->setHidden(true);
        });
}

// Only the hidden flags are undone. The table's alpha, taken to 0 when the error came in, returns
// to 1 through setLoaderAnimationActive(false).
void FirstViewController::hideConnectionError()
{
    if (errorView)
        errorView->setHidden(true);
    if (_tableView)
        _tableView->setHidden(false);
}

void FirstViewController::setupView()
{
    setupToolbarShadow();
    if (!errorView)
        return;
    auto bounds = view()->bounds();
    errorView->setFrame(bounds);
    for (const auto& centred : std::initializer_list<std::shared_ptr<ui::View>>{errorMessageLabel, errorRetryButtonLabel, errorRetryButton}) {
        if (!centred)
            continue;
        // Only x changes: in a view 320 wide, a label 120 wide moves to x 100 and keeps its height
        // and vertical place.
        auto frame = centred->frame();
        centred->setFrame(gfx::Rect((bounds.width() - frame.width()) / 2, frame.minY(), frame.width(), frame.height()));
    }
}

void FirstViewController::setupToolbarShadow()
{
    if (!_toolbar)
        return;
    auto layer = _toolbar->layer();
    layer->setShadowOpacity(1.0);
    // The negative offset throws the shadow upwards, over the end of the list.
    layer->setShadowOffset({0, -3});
    layer->setShadowRadius(6.0);
    layer->setShouldRasterize(true);
    // The path is fixed to the present bounds, so this has to run again whenever the toolbar
    // changes size.
    layer->setShadowPath(gfx::Path::rect(_toolbar->bounds()));
    // The shadow lies outside the toolbar's bounds and would be cut off by clipping.
    _toolbar->setClipsToBounds(false);
}
