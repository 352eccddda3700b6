#pragma once

#include "platform/data/FetchedResultsController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>

class Article;

// A table of the reader's favourite articles, newest first, as cards. It follows the store:
// an article marked as favourite anywhere comes in with a fade, one whose mark is removed
// fades out. On a pad a tap opens the article screen with the favourites to page through;
// on a phone it only deselects the row. The readers' favourites are the list's favourites
// mode; this screen is offered by nothing yet. Main thread only.
class FavouritesController : public ui::ViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public data::FetchedResultsControllerDelegate {
public:
    static constexpr double padRowHeight = 150;
    static constexpr double phoneRowHeight = 80;

    FavouritesController();

    const std::shared_ptr<ui::TableView>& tableView() const { return _tableView; }
    void setTableView(std::shared_ptr<ui::TableView> tableView) { _tableView = std::move(tableView); }

    // A view holding the table, and the favourites query.
    void loadView() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation) override;

    size_t numberOfFavouriteArticles() const;
    std::shared_ptr<Article> articleAt(const ui::IndexPath& indexPath) const;
    void openArticle(const std::shared_ptr<Article>& article);

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    void controllerWillChangeContent(data::FetchedResultsController& controller) override;
    void didChangeObject(data::FetchedResultsController& controller, const std::shared_ptr<data::ManagedObject>& object,
        std::optional<size_t> oldIndex, data::FetchedResultsChangeType type, std::optional<size_t> newIndex) override;
    void controllerDidChangeContent(data::FetchedResultsController& controller) override;

private:
    std::shared_ptr<data::FetchedResultsController> _resultsController;
    std::shared_ptr<ui::TableView> _tableView;
};
