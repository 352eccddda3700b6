/*
 * Keeps a table of the stored articles whose favourite flag is set in step with the store.
 * loadView builds the table and a fetched results controller sorted by pubDate, and row counts,
 * cells and the article screen all draw on the objects that controller has fetched. A change in
 * the store arrives as a will-change call, calls for the objects concerned and a did-change call,
 * which together become one batch of row updates. A tap goes through articleAt to openArticle,
 * which pushes an article screen on a pad only.
 */
#include "screens/FavouritesController.h"

#include "core/KRSiteText.h"
#include "core/KestravaManager.h"
#include "platform/data/Context.h"
#include "platform/data/Key.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "screens/ArticleController.h"
#include "screens/KRArticleImageURL.h"
#include "screens/KRExtendedArticleTableCell.h"
#include "store/Article.h"

namespace {

constexpr const char* cellIdentifier = "cell";

bool isPad()
{
    return foundation::DeviceProfile::current().isPad();
}

// The fetch is not split into sections, so a position in the results is a row of section 0: index
// 3 becomes row 3, section 0.
ui::IndexPath rowAt(size_t index)
{
    return ui::IndexPath::indexPathForRow(int(index), 0);
}

} // namespace

FavouritesController::FavouritesController() = default;

// A table handed in through setTableView beforehand is kept: it gets its data source and delegate
// here, but is not added to the root view.
void FavouritesController::loadView()
{
    ui::ViewController::loadView();
    auto root = view();
    if (!_tableView) {
        _tableView = std::make_shared<ui::TableView>(root->bounds(), ui::TableViewStyle::Plain);
        _tableView->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
        _tableView->setBackgroundColor(gfx::Color::clear());
        root->addSubview(_tableView);
    }
    auto self = std::static_pointer_cast<FavouritesController>(shared_from_this());
    _tableView->setDataSource(self);
    _tableView->setDelegate(self);
    _resultsController = std::make_shared<data::FetchedResultsController>(
        data::FetchRequest {.entityName = Article::entityName,
            .predicate = data::Key("favourite") == true,
            .sortDescriptors = {{"pubDate", false}}},
        KestravaManager::defaultManager()->managedObjectContext());
    _resultsController->setDelegate(self);
    // A fetch that fails leaves the table empty.
    _resultsController->performFetch();
    // The table got its data source before there were any results, when the row count was 0. The
    // reload makes it ask again now that the fetch has run.
    _tableView->reloadData();
    // The dark linen that phones lay behind scroll views.
    root->setBackgroundColor(gfx::Color(0.2, 0.21, 0.23));
}

void FavouritesController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
}

bool FavouritesController::shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation)
{
    return true;
}

size_t FavouritesController::numberOfFavouriteArticles() const
{
    return _resultsController ? _resultsController->fetchedObjects().size() : 0;
}

// Gives null before loadView has made the results, for another section or for a negative row. The
// sign is tested before the cast, which would turn -1 into a huge size_t index.
std::shared_ptr<Article> FavouritesController::articleAt(const ui::IndexPath& indexPath) const
{
    if (!_resultsController || indexPath.section() != 0 || indexPath.row() < 0)
        return nullptr;
    return std::dynamic_pointer_cast<Article>(_resultsController->objectAtIndex(size_t(indexPath.row())));
}

int FavouritesController::numberOfRowsInSection(ui::TableView&, int)
{
    return int(numberOfFavouriteArticles());
}

std::shared_ptr<ui::TableViewCell> FavouritesController::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto article = articleAt(indexPath);
    if (!article)
        return nullptr;
    auto cell = std::dynamic_pointer_cast<KRExtendedArticleTableCell>(tableView.dequeueReusableCellWithIdentifier(cellIdentifier));
    // The fixed look is set once, when a card is made. All that depends on the article is written
    // below on each call, since a reused card still carries the article it showed before.
    if (!cell) {
        cell = KRExtendedArticleTableCell::make(cellIdentifier);
        cell->postImageView()->setContentMode(ui::ContentMode::Center);
        for (const auto& label : {cell->postTitleLabel(), cell->descriptionLabel()}) {
            if (!label)
                continue;
            label->setTextColor(gfx::Color::white());
            label->setBackgroundColor(gfx::Color::clear());
        }
        cell->dateLabel()->setTextColor(gfx::Color::grey(2.0 / 3.0));
        cell->dateLabel()->setBackgroundColor(gfx::Color::clear());
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    cell->postTitleLabel()->setText(KRSiteText::plainText(article->title().value_or("")));
    if (auto description = cell->descriptionLabel())
        description->setText(KRSiteText::plainText(article->desc().value_or("")));
    cell->dateLabel()->setText(article->localizedDateString());
    cell->setRead(article->readDate().has_value());
    cell->setMenuVisible(false, false);
    cell->setArticle(article);
    // Cleared before the new address is set: a reused card would otherwise show the last article's
    // picture while the new one loads, and clearing afterwards could wipe a picture that had
    // already come.
    cell->postImageView()->setImage(nullptr);
    cell->imageView()->setImage(nullptr);
    cell->setImageURL(articleImageURL(article->mainImageURL(), *article));
    cell->setFavourite(article->isFavourite());
    return cell;
}

std::optional<double> FavouritesController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return isPad() ? padRowHeight : phoneRowHeight;
}

void FavouritesController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    openArticle(articleAt(indexPath));
    tableView.deselectRowAtIndexPath(indexPath, true);
}

// The article screen gets a copy of the list as it stands at the tap, so favourites added or
// removed later do not alter what it pages through.
void FavouritesController::openArticle(const std::shared_ptr<Article>& article)
{
    auto navigation = navigationController();
    if (!isPad() || !article || !navigation || !_resultsController)
        return;
    std::vector<std::shared_ptr<Article>> favourites;
    for (const auto& object : _resultsController->fetchedObjects()) {
        if (auto favourite = std::dynamic_pointer_cast<Article>(object))
            favourites.push_back(favourite);
    }
    auto controller = std::make_shared<ArticleController>("ArticleController_iPad");
    controller->setArticle(article);
    controller->setArticles(std::move(favourites));
    navigation->pushViewController(controller, true);
}

void FavouritesController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    if (&scrollView != _tableView.get())
        return;
    // Visible cards are enough: a card that is reused later has its menu closed in
    // cellForRowAtIndexPath.
    for (const auto& cell : _tableView->visibleCells()) {
        if (auto card = std::dynamic_pointer_cast<KRExtendedArticleTableCell>(cell))
            card->setMenuVisible(false, true);
    }
}

// Opens a batch that controllerDidChangeContent must close. The row changes between the two are
// applied together, so the row count is compared with the results only at the end.
void FavouritesController::controllerWillChangeContent(data::FetchedResultsController&)
{
    if (_tableView)
        _tableView->beginUpdates();
}

// Objects changed in place keep their rows, which show the change when next handed out.
void FavouritesController::didChangeObject(data::FetchedResultsController&, const std::shared_ptr<data::ManagedObject>&,
    std::optional<size_t> oldIndex, data::FetchedResultsChangeType type, std::optional<size_t> newIndex)
{
    if (!_tableView)
        return;
    const auto fade = ui::TableViewRowAnimation::Fade;
    // A move counts as both: an article going from index 4 to index 1 deletes row 4 and inserts
    // row 1.
    bool removes = type == data::FetchedResultsChangeType::Delete || type == data::FetchedResultsChangeType::Move;
    bool adds = type == data::FetchedResultsChangeType::Insert || type == data::FetchedResultsChangeType::Move;
    if (removes && oldIndex)
        _tableView->deleteRowsAtIndexPaths({rowAt(*oldIndex)}, fade);
    if (adds && newIndex)
        _tableView->insertRowsAtIndexPaths({rowAt(*newIndex)}, fade);
}

void FavouritesController::controllerDidChangeContent(data::FetchedResultsController&)
{
    if (_tableView)
        _tableView->endUpdates();
}
