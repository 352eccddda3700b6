/*
 * Turns a BarButtonItem into the view a bar places. Spaces give null and a custom view is passed
 * through; otherwise a button 30 high is built, sized and tied to the item's action. Title and
 * enabled state are copied once, so a later change to the item needs a new view to show.
 */
#include "platform/ui/BarItemButton.h"

#include "platform/graphics/Text.h"

#include <algorithm>

namespace ui {

namespace {

gfx::Color darker(const gfx::Color& color)
{
    // Opacity never drops below 0.8: a bar of black at 0.6 gets a button of black at 0.8.
    return {color.red * 0.8, color.green * 0.8, color.blue * 0.8, std::max(color.alpha, 0.8)};
}

} // namespace

std::shared_ptr<Button> makeBarTextButton(const std::string& title, const gfx::Color& barColor, bool bordered)
{
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setTitle(title, ControlStateNormal);
    button->setTitleColor(gfx::Color::white(), ControlStateNormal);
    button->setTitleColor(gfx::Color::grey(1, 0.5), ControlStateDisabled);
    button->setTitleFont(gfx::Font::boldSystemFont(12));
    button->setContentEdgeInsets({0, 8, 0, 8});
    if (bordered) {
        button->setBackgroundColor(darker(barColor));
        button->layer()->setCornerRadius(5);
        button->layer()->setBorderWidth(1);
        button->layer()->setBorderColor(gfx::Color::grey(0, 0.4));
    }
    // The fitting width already holds 16 of side insets; a text 10 wide gives 26, raised to 32.
    gfx::Size size = button->sizeThatFits({});
    button->setFrame({0, 0, std::max(size.width, 32.0), 30});
    return button;
}

std::shared_ptr<View> makeBarItemView(const std::shared_ptr<BarButtonItem>& item, const gfx::Color& barColor)
{
    if (!item || item->isSpace())
        return nullptr;
    if (item->customView())
        return item->customView();
    std::shared_ptr<Button> button;
    if (item->image() && item->displayTitle().empty()) {
        button = Button::buttonWithType(ButtonType::Custom);
        button->setImage(item->image(), ControlStateNormal);
        gfx::Size size = item->image()->size();
        button->setFrame({0, 0, std::max(size.width + 10, 30.0), 30});
    } else {
        button = makeBarTextButton(item->displayTitle(), item->tintColor().value_or(barColor),
            item->style() != BarButtonItemStyle::Plain);
    }
    // A set width wins over the minimums above; 0 or less keeps the fitted one.
    if (item->width() > 0) {
        gfx::Rect frame = button->frame();
        button->setFrame({frame.minX(), frame.minY(), item->width(), frame.height()});
    }
    button->setEnabled(item->isEnabled());
    // Held weakly so that the button doesn't keep the item alive; once the item is gone, a tap
    // does nothing.
    std::weak_ptr<BarButtonItem> weakItem = item;
    button->addAction(
        [weakItem](Control&) {
            if (auto strong = weakItem.lock())
                strong->sendAction();
        },
        ControlEventTouchUpInside);
    return button;
}

} // namespace ui
