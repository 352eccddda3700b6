/*
 * Shows a fixed three-row menu and passes the picked row's article on to KestravaManager. The row
 * number ties the parts together: it indexes the table of images and texts when a cell is drawn
 * and selects the branch in share when it is tapped. A pick shares first, then deselects the row
 * and closes the popover if one is still there.
 */
#include "screens/ShareListController.h"

#include "core/KestravaManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/social/MailComposeViewController.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "store/Article.h"

#include <array>

namespace {

constexpr const char* cellIdentifier = "Cell";

struct ShareRow {
    const char* image;
    const char* text;
};

// The order must match the Row enum in the header, because cells are filled by index while share
// switches on the enum. Moving Mail to the front here alone would make a tap on it share with
// Facebook.
constexpr std::array<ShareRow, 3> shareRows{{
    {"KestravaFacebook.png", "Facebook"},
    {"KestravaTwitter.png", "Twitter"},
    {"KestravaMail.png", "Mail"},
}};

} // namespace

ShareListController::ShareListController() : TableViewController(ui::TableViewStyle::Plain) {}

void ShareListController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    setTitle(foundation::Bundle::main().localizedString("Share"));
    setClearsSelectionOnViewWillAppear(false);
    auto table = tableView();
    table->setBackgroundView(std::make_shared<ui::ImageView>(gfx::Image::imageNamed("shareBackground.png")));
    if (!ui::Device::current().profile().isPad())
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
}

bool ShareListController::shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation)
{
    return orientation == foundation::InterfaceOrientation::Portrait;
}

// The section is ignored; the count follows shareRows, so a new entry there also needs a Row value
// and a case in share.
int ShareListController::numberOfRowsInSection(ui::TableView&, int)
{
    return int(shareRows.size());
}

std::optional<double> ShareListController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return rowHeight;
}

std::shared_ptr<ui::TableViewCell> ShareListController::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(cellIdentifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, cellIdentifier);
        cell->setBackgroundView(std::make_shared<ui::ImageView>(gfx::Image::imageNamed("grayCellBackground.png")));
        cell->textLabel()->setTextColor(gfx::Color::grey(0.2, 1.0));
    }
    cell->textLabel()->setTextAlignment(gfx::TextAlignment::Left);
    // Undoes the dimming on a reused cell that last served as the Mail row; otherwise another row
    // could appear at 0.8.
    cell->setAlpha(1.0);
    int row = indexPath.row();
    // Negative rows are tested before the cast to size_t. A row outside 0 to 2 returns the cell
    // without setting an image or text.
    if (row < 0 || size_t(row) >= shareRows.size())
        return cell;
    cell->imageView()->setImage(gfx::Image::imageNamed(shareRows[size_t(row)].image));
    cell->textLabel()->setText(foundation::Bundle::main().localizedString(shareRows[size_t(row)].text));
    if (row == RowMail && !social::MailComposeViewController::canSendMail())
        cell->setAlpha(0.8);
    return cell;
}

void ShareListController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // The menu may go with its popover; it stays for the rest of this pick.
    auto keep = shared_from_this();
    share(indexPath.row());
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (auto shownIn = _popover.lock())
        shownIn->dismissPopoverAnimated(true);
}

// An unknown row does nothing here, and the caller still closes the menu.
void ShareListController::share(int row)
{
    auto manager = KestravaManager::defaultManager();
    auto presenter = _mainViewController.lock();
    switch (row) {
    case RowFacebook:
        manager->shareArticleWithFacebook(_article, presenter);
        break;
    case RowTwitter:
        manager->shareArticleWithTwitter(_article, presenter ? presenter : shared_from_this());
        break;
    case RowMail:
        // Checked again at the tap, because the dimmed Mail row can still be picked.
        if (social::MailComposeViewController::canSendMail())
            manager->shareArticleWithMail(_article, presenter);
        break;
    default:
        break;
    }
}
