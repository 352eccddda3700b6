#pragma once

#include "platform/social/MailComposeViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewController.h"
#include "screens/KRSwitchCell.h"

#include <memory>

class FirstViewController;

// The settings table, shown in a popover by the article list and by the pad root's toolbar:
// the list-style switch, the comments login with its sign-out button, a row that writes an
// e-mail to the publisher and an "About" row that opens the maker's web site. Which
// sections there are is decided once, from the configuration, when the view loads; every
// showing makes a new screen. Main thread only.
class SettingsController : public ui::TableViewController,
                           public ui::AlertViewDelegate,
                           public social::MailComposeViewControllerDelegate,
                           public KRSwitchDelegate {
public:
    static constexpr double rowHeight = 50;
    static constexpr double loggedInRowHeight = 120;
    static constexpr double contactFooterHeight = 60;
    static constexpr double aboutFooterHeight = 40;

    explicit SettingsController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);

    // The list that presents the pages and sheets the settings open; it outlives the screen.
    std::shared_ptr<FirstViewController> rootController() const { return _rootController.lock(); }
    void setRootController(std::weak_ptr<FirstViewController> controller) { _rootController = std::move(controller); }

    // Section numbers; -1 for a section that is not there.
    int settings_sections = 0;
    int settings_visualization_section = -1;
    int settings_visualization_rows = 0;
    int settings_visualization_extended = 0;
    int settings_notifications_section = -1;
    int settings_notifications_rows = 0;
    int settings_comments_section = -1;
    int settings_comments_info = 0;
    int settings_comments_signout = 1;
    int settings_contact_section = -1;
    int settings_contact_rows = 1;
    int settings_contact_redazione = 0;
    int settings_about_section = -1;
    int settings_about_rows = 1;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation) override;

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView, int section) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void tableCellSwitchEnabled(KRSwitchCell& cell, bool enabled) override;
    void askContactRedazione();
    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;
    void didFinishWithResult(
        social::MailComposeViewController& controller, social::MailComposeResult result, const foundation::Error* error) override;
    void about();
    // The action of the login row's sign-out button.
    void signout();

private:
    void planSections();
    std::shared_ptr<ui::View> footerLabel(ui::TableView& tableView, const std::string& text, int lines);
    // The controller that presents the composer and the about page: the list, which stays
    // while the popover holding this screen comes and goes; this screen without one.
    std::shared_ptr<ui::ViewController> presenter();

    std::weak_ptr<FirstViewController> _rootController;
};
