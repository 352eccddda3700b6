/*
 * Shows the top item of a navigation stack as a bar: side views and a title view as subviews, a
 * plain title as drawn text. Changes to the style, tint, items or top item meet in itemsChanged,
 * which just marks the bar. The next layout pass rebuilds the subviews from the top two items and
 * then places them, so several changes in a row cost one rebuild.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/graphics/Text.h"
#include "platform/ui/BarItemButton.h"
#include "platform/ui/Button.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double sideMargin = 5;

} // namespace

void NavigationBar::setBarStyle(BarStyle style)
{
    _style = style;
    itemsChanged();
}

void NavigationBar::setTintColor(std::optional<gfx::Color> tint)
{
    _tint = tint;
    itemsChanged();
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool)
{
    // Must come before the new observer is set: an item may be in both the old and the new list,
    // and clearing later would silence the new top item.
    for (const auto& item : _items)
        item->setChangeObserver({});
    // Nulls are dropped here, so a null from topItem or backItem can only mean that there is no
    // such item.
    std::erase(items, nullptr);
    _items = std::move(items);
    if (auto top = topItem()) {
        // The item may outlive the bar, so its observer holds the bar weakly.
        std::weak_ptr<View> weak = weak_from_this();
        top->setChangeObserver([weak] {
            if (auto self = std::static_pointer_cast<NavigationBar>(weak.lock()))
                self->itemsChanged();
        });
    }
    itemsChanged();
}

void NavigationBar::pushNavigationItem(std::shared_ptr<NavigationItem> item, bool animated)
{
    // Works on a copy and goes through setItems, so that the observer moves to the new top item.
    auto items = _items;
    items.push_back(std::move(item));
    setItems(std::move(items), animated);
}

void NavigationBar::popNavigationItemAnimated(bool animated)
{
    if (_items.empty())
        return;
    auto items = _items;
    items.pop_back();
    setItems(std::move(items), animated);
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const
{
    return _items.empty() ? nullptr : _items.back();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const
{
    // The item below the top: with A, B and C on the stack it is B.
    return _items.size() < 2 ? nullptr : _items[_items.size() - 2];
}

std::shared_ptr<Button> NavigationBar::backButton()
{
    // The button is made during layout, so a pending rebuild has to run first or the caller would
    // get the old button.
    layoutIfNeeded();
    return _backButton;
}

void NavigationBar::itemsChanged()
{
    _needsRebuild = true;
    setNeedsLayout();
    setNeedsDisplay();
}

void NavigationBar::rebuild()
{
    for (const auto& view : {_leftView, _rightView, _titleView}) {
        if (view)
            view->removeFromSuperview();
    }
    _leftView.reset();
    _rightView.reset();
    _titleView.reset();
    _backButton.reset();
    auto top = topItem();
    if (!top)
        return;
    gfx::Color color = barColor(_style, _tint);
    _leftView = makeBarItemView(top->leftBarButtonItem(), color);
    auto back = backItem();
    // A left item of the top item's own takes the place of the back button. The button is named by
    // the item it leads back to: its back bar item's title if it has one, else its own title, and
    // "Back" when that text is empty.
    if (!_leftView && back && !top->hidesBackButton()) {
        auto backBarItem = back->backBarButtonItem();
        std::string title = backBarItem ? backBarItem->displayTitle() : back->title();
        _backButton = makeBarTextButton(title.empty() ? "Back" : title, color, true);
        std::weak_ptr<View> weak = weak_from_this();
        _backButton->addAction(
            [weak](Control&) {
                auto self = std::static_pointer_cast<NavigationBar>(weak.lock());
                if (self && self->_backAction) {
                    // Called through a copy, since the action may set another back action and so
                    // destroy the function while it runs.
                    auto action = self->_backAction;
                    action();
                }
            },
            ControlEventTouchUpInside);
        _leftView = _backButton;
    }
    _rightView = makeBarItemView(top->rightBarButtonItem(), color);
    _titleView = top->titleView();
    for (const auto& view : {_leftView, _rightView, _titleView}) {
        if (view)
            addSubview(view);
    }
}

void NavigationBar::layoutSubviews()
{
    if (_needsRebuild) {
        // Cleared before rebuilding, so that a change reported during the rebuild still marks the
        // bar for another.
        _needsRebuild = false;
        rebuild();
    }
    gfx::Rect box = bounds();
    auto place = [&](const std::shared_ptr<View>& view, double x) {
        if (!view)
            return;
        // The view keeps its own size and is centred vertically: 30 high in a bar of 44, it starts
        // at 7.
        gfx::Rect frame = view->frame();
        view->setFrame({x, box.midY() - frame.height() / 2, frame.width(), frame.height()});
    };
    place(_leftView, sideMargin);
    if (_rightView)
        place(_rightView, box.maxX() - sideMargin - _rightView->frame().width());
    // Centred on the whole bar, not on the space left between the side views.
    if (_titleView)
        place(_titleView, box.midX() - _titleView->frame().width() / 2);
}

void NavigationBar::drawRect(gfx::Context& context, const gfx::Rect&)
{
    gfx::Rect box = bounds();
    gfx::Color color = barColor(_style, _tint);
    drawBarBackground(context, box, color);
    context.setFillColor(gfx::Color::grey(0, 0.3));
    context.fillRect({box.minX(), box.maxY() - 1, box.width(), 1});

    auto top = topItem();
    // A title view takes the place of the drawn title.
    if (!top || top->titleView() || top->title().empty())
        return;
    gfx::TextStyle style;
    style.color = gfx::Color::white();
    style.alignment = gfx::TextAlignment::Center;
    style.numberOfLines = 1;
    style.lineBreakMode = gfx::LineBreakMode::TruncateTail;
    style.shadowColor = gfx::Color::grey(0, 0.5);
    style.shadowOffset = {0, -1};
    gfx::Font font = gfx::Font::boldSystemFont(20);
    double lineHeight = gfx::Text::lineHeight(font);
    // Leaves 80 on each side for the buttons, whatever their real widths: a bar 320 wide gives the
    // title 160, and longer text is cut at its tail.
    context.drawText(top->title(), font, {box.minX() + 80, box.midY() - lineHeight / 2, box.width() - 160, lineHeight}, style);
}

} // namespace ui
