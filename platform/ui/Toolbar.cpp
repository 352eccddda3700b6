/*
 * Lays out a row of bar items and draws the bar behind them. Changing the items, style or tint
 * marks the item views as stale, and the next layout rebuilds them before placing them, so several
 * changes in a row cost one rebuild. _itemViews runs parallel to _items, with a null entry for an
 * item without a view; layout and lookup index the two lists together.
 */
#include "platform/ui/Toolbar.h"

#include "platform/ui/BarItemButton.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double margin = 6;
constexpr double gap = 10;

} // namespace

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool)
{
    // Layout dereferences the items without a test, so null entries must not get in.
    std::erase(items, nullptr);
    _items = std::move(items);
    _needsRebuild = true;
    setNeedsLayout();
}

void Toolbar::setBarStyle(BarStyle style)
{
    _style = style;
    _needsRebuild = true;
    setNeedsLayout();
    setNeedsDisplay();
}

void Toolbar::setTintColor(std::optional<gfx::Color> tint)
{
    _tint = tint;
    _needsRebuild = true;
    setNeedsLayout();
    setNeedsDisplay();
}

std::shared_ptr<View> Toolbar::viewForItem(const BarButtonItem& item)
{
    // A pending rebuild has to run first, or _itemViews could still belong to the previous items
    // and be indexed past its end.
    layoutIfNeeded();
    for (size_t i = 0; i < _items.size(); ++i) {
        if (_items[i].get() == &item)
            return _itemViews[i];
    }
    return nullptr;
}

void Toolbar::rebuild()
{
    for (const auto& view : _itemViews) {
        if (view)
            view->removeFromSuperview();
    }
    _itemViews.clear();
    // The colour goes into the item views as they are made, which is why a new style or tint needs
    // a rebuild and not just a redraw.
    gfx::Color color = barColor(_style, _tint);
    for (const auto& item : _items) {
        auto view = makeBarItemView(item, color);
        if (view)
            addSubview(view);
        // A null view is stored too, so that index i means the same item in both lists.
        _itemViews.push_back(view);
    }
}

void Toolbar::layoutSubviews()
{
    if (_needsRebuild) {
        _needsRebuild = false;
        rebuild();
    }
    gfx::Rect box = bounds();
    double used = 0;
    int flexible = 0;
    for (size_t i = 0; i < _items.size(); ++i) {
        const auto& item = *_items[i];
        if (item.systemItem() == BarButtonSystemItem::FlexibleSpace)
            ++flexible;
        else if (item.systemItem() == BarButtonSystemItem::FixedSpace)
            used += item.width();
        else if (_itemViews[i])
            used += _itemViews[i]->frame().width();
    }
    // Spaces count as items here, so a gap also stands on either side of a space. With a width of
    // 320 and the items button 50, flexible space, button 60, the gaps are 20 and the spare width
    // is 320 - 12 - 110 - 20 = 178. The second button then starts at 6 + 50 + 10 + 178 + 10 = 254
    // and ends at 314, the right margin.
    double gaps = _items.empty() ? 0 : gap * double(_items.size() - 1);
    // When the items need more than the bar has, flexible spaces shrink to nothing and the row
    // runs on past the right margin.
    double spare = std::max(0.0, box.width() - 2 * margin - used - gaps);
    double flexibleWidth = flexible ? spare / flexible : 0;
    double x = box.minX() + margin;
    for (size_t i = 0; i < _items.size(); ++i) {
        const auto& item = *_items[i];
        if (item.systemItem() == BarButtonSystemItem::FlexibleSpace) {
            x += flexibleWidth + gap;
            continue;
        }
        if (item.systemItem() == BarButtonSystemItem::FixedSpace) {
            x += item.width() + gap;
            continue;
        }
        if (const auto& view = _itemViews[i]) {
            // The view keeps its own size; layout sets its place and centres it vertically.
            gfx::Rect frame = view->frame();
            view->setFrame({x, box.midY() - frame.height() / 2, frame.width(), frame.height()});
            x += frame.width() + gap;
        }
    }
}

void Toolbar::drawRect(gfx::Context& context, const gfx::Rect&)
{
    gfx::Rect box = bounds();
    gfx::Color color = barColor(_style, _tint);
    drawBarBackground(context, box, color);
    context.setFillColor(gfx::Color::grey(0, 0.3));
    // A thin translucent line along the top edge sets the bar off from the content above it.
    context.fillRect({box.minX(), box.minY(), box.width(), 1});
}

} // namespace ui
