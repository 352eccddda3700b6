#pragma once

#include "platform/ui/DismissiblePopover.h"
#include "platform/ui/TableViewController.h"

#include <memory>

class Article;

// The share menu of one article: Facebook, Twitter and Mail rows, 70 points high, that hand
// the article to the platform manager's sharing and then close the popover that shows the
// menu. Every sheet is presented by the main view controller, which outlives the menu (a
// menu in a kit popover stands outside the controller hierarchy and goes as soon as it has
// closed); only without one does the menu present the Twitter sheet itself, and then the
// Facebook and mail rows share nothing. Without mail on the device the Mail row is dimmed
// and only closes the menu. The popover and the main view controller are weak references.
// Main thread only.
class ShareListController : public ui::TableViewController {
public:
    static constexpr double rowHeight = 70;
    enum Row { RowFacebook = 0, RowTwitter = 1, RowMail = 2 };

    ShareListController();

    const std::shared_ptr<Article>& article() const { return _article; }
    void setArticle(std::shared_ptr<Article> article) { _article = std::move(article); }
    std::shared_ptr<ui::DismissiblePopover> popover() const { return _popover.lock(); }
    void setPopover(std::weak_ptr<ui::DismissiblePopover> popover) { _popover = std::move(popover); }
    std::shared_ptr<ui::ViewController> mainViewController() const { return _mainViewController.lock(); }
    void setMainViewController(std::weak_ptr<ui::ViewController> controller) { _mainViewController = std::move(controller); }

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation) override;

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void share(int row);

    std::shared_ptr<Article> _article;
    std::weak_ptr<ui::DismissiblePopover> _popover;
    std::weak_ptr<ui::ViewController> _mainViewController;
};
