#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewController.h"
#include "screens/KRPublisherApps.h"

#include <memory>
#include <vector>

// The publisher's applications, one 80-point row each, over the "mainBackground.jpg"
// picture; the running application's own row (its display name, lower-cased, equal to the
// row's key) stands out in white. A tap on a row opens that application's store page
// through the platform's opener. The list comes from the bundle (KRPublisherApps). The
// article list pushes it on phones and shows it in a system popover on tablets. Main
// thread only.
class AppsListController : public ui::TableViewController {
public:
    static constexpr double rowHeight = 80;

    explicit AppsListController(ui::TableViewStyle style = ui::TableViewStyle::Plain);

    const std::vector<KRPublisherApp>& apps() const { return _apps; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation) override;

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<ui::ImageView> _backgroundImageView;
    std::vector<KRPublisherApp> _apps;
};
