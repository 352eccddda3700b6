/*
 * Answers a settings table whose section numbers are worked out at run time. viewDidLoad calls
 * planSections, which fills the settings_ fields, and the table callbacks then find out what a
 * section is by comparing its number with those fields, so the plan has to stand before the table
 * asks for its contents. A tap goes through didSelectRowAtIndexPath either to a confirmation
 * alert, whose answer returns to clickedButtonAtIndex and may open a mail composer, or straight to
 * a web page. Signing out clears the stored comments identity and redraws the row that shows it.
 */
#include "screens/SettingsController.h"

#include "comments/SVGradientButton.h"
#include "comments/SVSettingsUserCell.h"
#include "core/KRCommentsIdentity.h"
#include "core/KestravaManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "screens/FirstViewController.h"
#include "screens/MainController.h"
#include "screens/WebController.h"

namespace {

// Each cell class has its own reuse identifier, because cellForRowAtIndexPath casts what it
// dequeues and a cell of the wrong class would come out as null.
constexpr const char* switchCellIdentifier = "switchCell";
constexpr const char* userCellIdentifier = "UserCell";
constexpr const char* cellIdentifier = "Cell";
// Written to the cell's tag and compared in tableCellSwitchEnabled, so a second switch row would
// need a different value.
constexpr int extendedViewSwitchTag = 0;
// The button index that counts as a yes to the alert from askContactRedazione; any other index
// opens no composer.
constexpr int contactConfirmButton = 1;
// The setting that names the maker's web site, which the "About" row opens.
constexpr const char* makerWebSiteSetting = "MakerWebSite";

bool isPad()
{
    return foundation::DeviceProfile::current().isPad();
}

} // namespace

SettingsController::SettingsController(ui::TableViewStyle style)
    : ui::TableViewController(style)
{
}

void SettingsController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    setClearsSelectionOnViewWillAppear(false);
    setTitle(foundation::localized("Settings"));
    planSections();
}

// Numbers the sections from top to bottom, each from the one before; a hidden section gets -1 and
// is taken off the count. With everything shown the numbers run from 0 to 4 and the count is 5.
// With comments and about hidden, visualization is 0, notifications 1, contact 2 and the count is
// 3.
void SettingsController::planSections()
{
    settings_sections = 5;
    settings_visualization_section = 0;
    settings_visualization_rows = 1;
    settings_visualization_extended = 0;
    if (!KestravaManager::extendedViewAvailable()) {
        settings_visualization_section = -1;
        settings_visualization_rows = 0;
        --settings_sections;
    }
    // When visualization is hidden, -1 + 1 gives 0, so notifications moves to the top without a
    // branch of its own. It has no rows but still takes a number and counts as a section.
    settings_notifications_section = settings_visualization_section + 1;
    settings_notifications_rows = 0;
    settings_comments_section = settings_notifications_section + 1;
    settings_comments_info = 0;
    // Comments on the web pages (Disqus or Facebook) carry their own login.
    if (KestravaManager::disqusEnable() || KestravaManager::kestravaFacebookCommentsEnable()) {
        settings_comments_section = -1;
        --settings_sections;
    }
    // Adding 1 to a hidden comments section would give 0, a number already taken further up, so
    // the numbering then goes on from notifications.
    settings_contact_section = 1 + (settings_comments_section >= 0 ? settings_comments_section : settings_notifications_section);
    settings_contact_redazione = 0;
    settings_about_section = settings_contact_section + 1;
    settings_about_rows = 1;
    // About is the last section, so hiding it changes the count but no other section's number.
    if (!KestravaManager::poweredBySarventoLabel()) {
        settings_about_section = -1;
        --settings_sections;
    }
}

bool SettingsController::shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation)
{
    return orientation == foundation::InterfaceOrientation::Portrait;
}

int SettingsController::numberOfSectionsInTableView(ui::TableView&)
{
    return settings_sections;
}

int SettingsController::numberOfRowsInSection(ui::TableView&, int section)
{
    // On the pad the row is dropped here while the section keeps its place, so the numbers from
    // planSections still hold.
    if (section == settings_visualization_section)
        return isPad() ? 0 : settings_visualization_rows;
    if (section == settings_notifications_section)
        return settings_notifications_rows;
    if (section == settings_comments_section)
        return 1;
    if (section == settings_contact_section)
        return settings_contact_rows;
    if (section == settings_about_section)
        return settings_about_rows;
    return 0;
}

std::shared_ptr<ui::TableViewCell> SettingsController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    int section = indexPath.section();
    if (section == settings_visualization_section) {
        // The cast gives null both when there is nothing to reuse and when the cell has another
        // class; either way a new cell is made.
        auto cell = std::dynamic_pointer_cast<KRSwitchCell>(tableView.dequeueReusableCellWithIdentifier(switchCellIdentifier));
        if (!cell)
            cell = KRSwitchCell::make(ui::TableViewCellStyle::Subtitle, switchCellIdentifier);
        cell->titleLabel()->setText(foundation::localized("Extended View"));
        // Set on each request, since a reused cell may still show an earlier state.
        cell->switchView()->setOn(KestravaManager::defaultManager()->extendedVisualizationEnabled());
        cell->setDelegate(std::dynamic_pointer_cast<SettingsController>(shared_from_this()));
        cell->setTag(extendedViewSwitchTag);
        return cell;
    }
    if (section == settings_comments_section) {
        auto cell = std::dynamic_pointer_cast<SVSettingsUserCell>(tableView.dequeueReusableCellWithIdentifier(userCellIdentifier));
        // The button's target is set once, when the cell is made, and is kept through reuse. The
        // load() call below runs on each request, which is what lets signout refresh the row by
        // reloading it.
        if (!cell) {
            cell = std::make_shared<SVSettingsUserCell>(ui::TableViewCellStyle::Default, userCellIdentifier);
            cell->signoutButton()->setTarget(std::dynamic_pointer_cast<SettingsController>(shared_from_this()), &SettingsController::signout);
        }
        cell->load();
        return cell;
    }
    // The contact and about rows share this identifier, so a reused cell may carry the other row's
    // text until it is overwritten below. A missing mail address leaves the contact row in place
    // with an empty label.
    auto cell = tableView.dequeueReusableCellWithIdentifier(cellIdentifier);
    if (!cell)
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, cellIdentifier);
    if (section == settings_contact_section)
        cell->textLabel()->setText(KestravaManager::mainContactMail().value_or(""));
    else if (section == settings_about_section)
        cell->textLabel()->setText(foundation::localized("About Ninebrook"));
    return cell;
}

std::optional<std::string> SettingsController::titleForHeaderInSection(ui::TableView&, int section)
{
    if (section == settings_comments_section)
        return foundation::localized("Comments");
    if (section == settings_contact_section)
        return foundation::localized("Contacts");
    if (section == settings_about_section)
        return KestravaManager::poweredBySarventoString();
    return std::nullopt;
}

// The comments row is 120 points high while a user is logged in and 50 otherwise, so a change of
// login must make the table ask again, as signout does by reloading the row.
std::optional<double> SettingsController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (indexPath.section() == settings_comments_section && KestravaManager::defaultManager()->loggedinForComments())
        return loggedInRowHeight;
    return rowHeight;
}

// Goes together with viewForFooterInSection: the sections that get no view there get a height of 0
// here.
std::optional<double> SettingsController::heightForFooterInSection(ui::TableView&, int section)
{
    if (section == settings_contact_section)
        return contactFooterHeight;
    if (section == settings_about_section)
        return aboutFooterHeight;
    return 0;
}

std::shared_ptr<ui::View> SettingsController::viewForFooterInSection(ui::TableView& tableView, int section)
{
    if (section == settings_contact_section)
        return footerLabel(tableView, foundation::localized("Send us your feedback"), 2);
    if (section == settings_about_section)
        return footerLabel(tableView, KestravaManager::copyrightString().value_or(""), 1);
    return nullptr;
}

std::shared_ptr<ui::View> SettingsController::footerLabel(ui::TableView& tableView, const std::string& text, int lines)
{
    auto label = std::make_shared<ui::Label>(gfx::Rect(0, 0, tableView.frame().width(), 30));
    label->setFont(gfx::Font::systemFont(14));
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setTextColor(gfx::Color(0.4, 0.43, 0.48, 1.0));
    label->setNumberOfLines(lines);
    label->setText(text);
    return label;
}

// The about row is deselected at once, while the contact row stays selected as long as the alert
// is open and is deselected in clickedButtonAtIndex.
void SettingsController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    if (indexPath.section() == settings_contact_section && indexPath.row() == settings_contact_redazione) {
        askContactRedazione();
    } else if (indexPath.section() == settings_about_section && indexPath.row() == 0) {
        about();
        tableView.deselectRowAtIndexPath(indexPath, true);
    }
}

void SettingsController::tableCellSwitchEnabled(KRSwitchCell& cell, bool enabled)
{
    if (cell.tag() == extendedViewSwitchTag)
        KestravaManager::defaultManager()->setExtendedVisualizationEnabled(enabled);
}

// Opens nothing but the question. This screen is passed as the alert's delegate, so it must be
// owned by a shared_ptr for shared_from_this to work.
void SettingsController::askContactRedazione()
{
    ui::AlertView::make(foundation::localized("Contact"), foundation::localized("Please confirm you want to contact our team"),
        std::dynamic_pointer_cast<SettingsController>(shared_from_this()), foundation::localized("No"), {foundation::localized("Yes, send an email")})
        ->show();
}

void SettingsController::clickedButtonAtIndex(ui::AlertView&, int buttonIndex)
{
    // A device without mail has no composer to show.
    auto composer = buttonIndex == contactConfirmButton ? social::MailComposeViewController::make() : nullptr;
    // The pointer is null after a "No" as well as when no composer could be made; both cases skip
    // the sheet and go on to the deselection.
    if (composer) {
        composer->setMailComposeDelegate(std::dynamic_pointer_cast<SettingsController>(shared_from_this()));
        composer->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
        // Without a configured address the composer still opens, with no recipient filled in.
        if (auto address = KestravaManager::mainContactMail())
            composer->setToRecipients({*address});
        presenter()->presentViewController(composer, true);
    }
    tableView()->deselectRowAtIndexPath(ui::IndexPath::indexPathForRow(settings_contact_redazione, settings_contact_section), true);
}

// The result and the error are ignored, so a sent, cancelled or failed mail closes the sheet in
// the same way. Asking the composer who presented it avoids having to know which controller
// presenter() chose.
void SettingsController::didFinishWithResult(social::MailComposeViewController& controller, social::MailComposeResult, const foundation::Error*)
{
    if (auto presenting = controller.presentingViewController())
        presenting->dismissViewControllerAnimated(true);
}

std::shared_ptr<ui::ViewController> SettingsController::presenter()
{
    if (auto root = rootController())
        return root;
    return shared_from_this();
}

void SettingsController::about()
{
    auto site = foundation::Settings::stringForKey(makerWebSiteSetting);
    auto page = std::make_shared<WebController>(isPad() ? "WebController_iPad" : "WebController_iPhone");
    page->setUrl(site ? foundation::URL::URLWithString(*site) : std::nullopt);
    std::shared_ptr<ui::ViewController> presenting = rootController();
    if (isPad()) {
        page->setModalTransitionStyle(ui::ModalTransitionStyle::CoverVertical);
        presenting = rootController() ? std::shared_ptr<ui::ViewController>(rootController()->mainController()) : nullptr;
    }
    // Without a root controller the pointer is null on phone and pad alike, and the page is
    // dropped without being shown.
    if (presenting)
        presenting->presentViewController(page, true);
}

// Clears both login flags without checking which one was set, then removes the stored name and
// e-mail. The defaults are changed before the table is touched, so the row is rebuilt from the
// state after the sign-out.
void SettingsController::signout()
{
    foundation::log("settings: signout");
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setBool(false, KRCommentsIdentity::loggedinWithEmailKey);
    defaults.setBool(false, KRCommentsIdentity::loggedinWithFacebookKey);
    defaults.removeObjectForKey(KRCommentsIdentity::nameKey);
    defaults.removeObjectForKey(KRCommentsIdentity::emailKey);
    defaults.synchronize();
    // With the comments section hidden there is no row to reload, and an index path with section
    // -1 would point at nothing.
    if (settings_comments_section < 0)
        return;
    auto table = tableView();
    table->beginUpdates();
    table->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(settings_comments_info, settings_comments_section)},
        ui::TableViewRowAnimation::Fade);
    table->endUpdates();
}
