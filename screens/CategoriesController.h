#pragma once

#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace foundation {
class Bundle;
}
namespace ui {
class LayoutBuilder;
}
class Category;
class FirstViewController;

// The listings a reader can switch to: all posts and the favourites, then the site's main
// categories, above them a search bar. On a phone the article list shows it in a popover
// (layout "CategoriesController"); on a pad it is the root's fixed left panel
// ("CategoriesController_iPad"). It holds no listing logic of its own: every pick and every
// search-bar event goes to the article list it drives, which it knows weakly (the list
// outlives it on both devices). Main thread only.
class CategoriesController : public ui::ViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::SearchBarDelegate {
public:
    static constexpr double rowHeight = 65;
    static constexpr double headerHeight = 20;

    explicit CategoriesController(std::string nibName = {}, std::shared_ptr<foundation::Bundle> bundle = {});

    // The layouts' builder: the toolbar with its close button, the table with the search
    // bar above its first row.
    static std::shared_ptr<ui::View> buildLayout(ui::LayoutBuilder& layout, const gfx::Rect& frame);

    // Outlets of the layout.
    std::shared_ptr<ui::View> _toolbar;
    std::shared_ptr<ui::TableView> _tableView;
    std::shared_ptr<ui::SearchBar> _searchBar;

    std::shared_ptr<FirstViewController> articleListController() const { return _articleListController.lock(); }
    void setArticleListController(std::weak_ptr<FirstViewController> controller) { _articleListController = std::move(controller); }
    const std::vector<std::shared_ptr<Category>>& categories() const { return _categories; }

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation) override;
    // The configured main categories, stored as they are read.
    void loadCategories();
    // The toolbar's close button.
    void closeController();

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView, int section) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // The search bar's events, each handed to the list as it comes.
    void searchBarTextDidBeginEditing(ui::SearchBar& searchBar) override;
    void searchBarTextDidEndEditing(ui::SearchBar& searchBar) override;
    void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& searchBar) override;
    void textDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
    void enableCancelButton(ui::SearchBar& searchBar);

private:
    std::vector<std::shared_ptr<Category>> _categories;
    std::weak_ptr<FirstViewController> _articleListController;
};
