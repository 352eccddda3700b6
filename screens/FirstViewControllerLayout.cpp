// The list's layouts: the toolbar with the drop-down title at the top, the table below it
// with the search bar above its first row, the connection-error view and, over
// everything, the launch view of the first load.
#include "core/KestravaManager.h"
#include "kit/KRSelectView.h"
#include "kit/KRToolbar.h"
#include "kit/ZNTableView.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/Screen.h"
#include "screens/FirstViewController.h"
#include "screens/LoadingView.h"

namespace {

constexpr double toolbarHeight = 44;
const gfx::Color listBackground = gfx::Color::grey(0.85);

// A small text button of the list's bar, white on the bar's tint.
std::shared_ptr<ui::Button> barButton(const gfx::Rect& frame)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitleFont(gfx::Font("Helvetica-Bold", 12));
    button->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::grey(0.7), ui::ControlStateHighlighted);
    return button;
}

} // namespace

std::shared_ptr<ui::View> FirstViewController::buildLayout(ui::LayoutBuilder& layout, const gfx::Rect& frame, bool barButtons)
{
    auto view = layout.add(std::make_shared<ui::View>(frame));
    view->setBackgroundColor(listBackground);
    view->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    double width = frame.width();
    auto barColour = KestravaManager::kestravaUISearchBarColor().value_or(gfx::Color(0.16, 0.2, 0.27));
    double height = frame.height();
    auto flexible = ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight;

    auto background = layout.add(std::make_shared<ui::ImageView>(gfx::Rect(0, 0, width, height)));
    background->setImage(gfx::Image::imageNamed("SVBackground.png"));
    background->setContentMode(ui::ContentMode::Top);
    // The picture is 320 points wide: in the pad's narrower landscape panel it would hang
    // out beside the list.
    background->setClipsToBounds(true);
    background->setAutoresizingMask(flexible);
    view->addSubview(background);

    auto table = layout.add(std::make_shared<ZNTableView>(
        gfx::Rect(0, toolbarHeight, width, height - toolbarHeight), ui::TableViewStyle::Plain));
    table->setAutoresizingMask(flexible);
    table->setBackgroundColor(gfx::Color::clear());
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    auto search = layout.add(std::make_shared<ui::SearchBar>(gfx::Rect(0, 0, width, ui::SearchBar::height)));
    search->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    search->setTintColor(barColour);
    table->setTableHeaderView(search);
    view->addSubview(table);

    auto toolbar = layout.add(std::make_shared<KRToolbar>(gfx::Rect(0, 0, width, toolbarHeight)));
    toolbar->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    toolbar->setTintColor(barColour);
    auto dropdown = layout.add(std::make_shared<KRSelectView>(gfx::Rect((width - 200) / 2, 4.5, 200, 35)));
    dropdown->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin);
    toolbar->addSubview(dropdown);
    // The phone's bar also opens the settings (left) and the publisher's apps (right); on
    // the pad the root's own bar does.
    std::shared_ptr<ui::Button> settingsButton;
    std::shared_ptr<ui::Button> appsButton;
    if (barButtons) {
        constexpr double side = 4, buttonWidth = 56, buttonHeight = 30;
        settingsButton = layout.add(barButton(gfx::Rect(side, (toolbarHeight - buttonHeight) / 2, buttonWidth, buttonHeight)));
        settingsButton->setAutoresizingMask(ui::ViewAutoresizingFlexibleRightMargin);
        toolbar->addSubview(settingsButton);
        appsButton = layout.add(barButton(
            gfx::Rect(width - side - buttonWidth, (toolbarHeight - buttonHeight) / 2, buttonWidth, buttonHeight)));
        appsButton->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin);
        toolbar->addSubview(appsButton);
    }
    view->addSubview(toolbar);

    auto error = layout.add(std::make_shared<ui::View>(gfx::Rect(0, 0, width, height)));
    error->setAutoresizingMask(flexible);
    error->setBackgroundColor(listBackground);
    auto message = layout.add(std::make_shared<ui::Label>(gfx::Rect((width - 280) / 2, height / 2 - 60, 280, 30)));
    message->setTextAlignment(gfx::TextAlignment::Center);
    message->setTextColor(gfx::Color::grey(0.3));
    message->setBackgroundColor(gfx::Color::clear());
    message->setFont(gfx::Font("Helvetica-Bold", 17));
    error->addSubview(message);
    auto retry = layout.add(ui::Button::buttonWithType(ui::ButtonType::Custom));
    retry->setFrame(gfx::Rect((width - 120) / 2, height / 2 - 15, 120, 40));
    retry->setBackgroundColor(barColour);
    error->addSubview(retry);
    auto retryLabel = layout.add(std::make_shared<ui::Label>(gfx::Rect((width - 120) / 2, height / 2 - 15, 120, 40)));
    retryLabel->setTextAlignment(gfx::TextAlignment::Center);
    retryLabel->setTextColor(gfx::Color::white());
    retryLabel->setBackgroundColor(gfx::Color::clear());
    retryLabel->setFont(gfx::Font("Helvetica-Bold", 15));
    retryLabel->setUserInteractionEnabled(false);
    error->addSubview(retryLabel);
    // The message and the button stay in the middle whatever the view's height.
    for (const auto& centred : std::initializer_list<std::shared_ptr<ui::View>>{message, retry, retryLabel})
        centred->setAutoresizingMask(ui::ViewAutoresizingFlexibleTopMargin | ui::ViewAutoresizingFlexibleBottomMargin);
    // Under the toolbar, which stays in sight.
    view->insertSubviewBelowSubview(error, toolbar);

    // The counter's page has nothing a reader needs to see: one point in the corner
    // under the table, out of the way of every touch.
    auto counter = layout.add(std::make_shared<web::WebView>(gfx::Rect(0, height - 1, 1, 1)));
    counter->setAutoresizingMask(ui::ViewAutoresizingFlexibleTopMargin);
    counter->setUserInteractionEnabled(false);
    view->insertSubviewBelowSubview(counter, table);

    auto loading = layout.add(LoadingView::initWithFrame(gfx::Rect(0, 0, width, height)));
    view->addSubview(loading);

    if (auto owner = layout.ownerAs<FirstViewController>()) {
        owner->backgroundImageView = background;
        owner->_tableView = table;
        owner->_searchBar = search;
        owner->_toolbar = toolbar;
        owner->_categoryDropdownButton = dropdown;
        owner->errorView = error;
        owner->errorMessageLabel = message;
        owner->errorRetryButton = retry;
        owner->errorRetryButtonLabel = retryLabel;
        owner->_loadingView = loading;
        owner->whoAmungUsWebview = counter;
        owner->_settingsButton = settingsButton;
        owner->_appsButton = appsButton;
    }
    return view;
}
