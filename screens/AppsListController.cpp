/*
 * Shows a list of apps from the main bundle as a table over a background picture and highlights
 * the row of the running app. The constructor reads the list once, and the row methods then index
 * it by row number. The running app is found by comparing each row's key with the bundle's display
 * name in lower case. Tapping a row opens its store URL if it has one.
 */
#include "screens/AppsListController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* cellIdentifier = "Cell";

std::string lowerCaseDisplayName()
{
    const std::string* name = foundation::Bundle::main().objectForInfoDictionaryKey("CFBundleDisplayName").string();
    // A missing or non-string display name becomes an empty string, so the null pointer is not
    // dereferenced.
    std::string lower = name ? *name : std::string();
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which bytes of accented letters can be where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

} // namespace

AppsListController::AppsListController(ui::TableViewStyle style)
    : TableViewController(style)
    , _backgroundImageView(std::make_shared<ui::ImageView>(gfx::Image::imageNamed("mainBackground.jpg")))
    , _apps(publisherAppsFromBundle(foundation::Bundle::main()))
{
}

void AppsListController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    auto table = tableView();
    table->setBackgroundView(_backgroundImageView);
    table->setSeparatorColor(gfx::Color::grey(0.2, 1.0));
    setClearsSelectionOnViewWillAppear(true);
    setTitle(foundation::Bundle::main().localizedString("Applications"));
}

void AppsListController::viewWillAppear(bool animated)
{
    TableViewController::viewWillAppear(animated);
    // Without a navigation controller there is no bar to set up. Doing this at each appearance,
    // not once at loading, undoes what another screen did to the bar in the meantime.
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, false);
        navigation->navigationBar()->setBarStyle(ui::BarStyle::Black);
    }
}

bool AppsListController::shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation)
{
    return orientation == foundation::InterfaceOrientation::Portrait;
}

int AppsListController::numberOfRowsInSection(ui::TableView&, int)
{
    // The section is ignored, so the whole list belongs to a single section.
    return int(_apps.size());
}

std::optional<double> AppsListController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return rowHeight;
}

std::shared_ptr<ui::TableViewCell> AppsListController::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(cellIdentifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, cellIdentifier);
        // The rows lie on the list's background picture, as its white text expects.
        cell->setBackgroundColor(gfx::Color::clear());
    }
    std::string displayName = lowerCaseDisplayName();
    foundation::log(displayName);

    // Every cell starts plain, so a reused one loses an earlier highlight.
    auto label = cell->textLabel();
    cell->contentView()->setBackgroundColor(gfx::Color::clear());
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextColor(gfx::Color::white());
    label->setTextAlignment(gfx::TextAlignment::Right);
    // The cast turns a negative row into a huge number, so this one comparison catches both ends
    // of the range.
    if (size_t(indexPath.row()) >= _apps.size())
        return cell;
    const auto& app = _apps[size_t(indexPath.row())];
    cell->imageView()->setImage(gfx::Image::imageNamed(app.image));
    label->setText(app.name);
    // Only the display name was lower-cased, so a key must itself be in lower case to match:
    // "Example" finds "example" but not "Example".
    if (displayName == app.key) {
        label->setBackgroundColor(gfx::Color::grey(1, 0.5));
        cell->contentView()->setBackgroundColor(gfx::Color::grey(1, 0.5));
        label->setTextColor(gfx::Color::black());
    }
    return cell;
}

void AppsListController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // Done for every tap, so a row without a store URL does not stay selected either.
    tableView.deselectRowAtIndexPath(indexPath, true);
    size_t row = size_t(indexPath.row());
    if (row < _apps.size() && _apps[row].storeURL)
        ui::Application::shared().openURL(*_apps[row].storeURL);
}
