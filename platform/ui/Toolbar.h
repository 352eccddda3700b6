#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/BarStyle.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <vector>

namespace ui {

// A bar of items, left to right: fixed spaces take their width, flexible spaces share
// what is left, the other items show as buttons (or their custom views).
class Toolbar : public View {
public:
    static constexpr double height = 44;

    using View::View;

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return _items; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    BarStyle barStyle() const { return _style; }
    void setBarStyle(BarStyle style);
    const std::optional<gfx::Color>& tintColor() const { return _tint; }
    void setTintColor(std::optional<gfx::Color> tint);
    bool isTranslucent() const { return _style == BarStyle::BlackTranslucent; }

    // The view that shows the item, once laid out.
    std::shared_ptr<View> viewForItem(const BarButtonItem& item);

    void layoutSubviews() override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void rebuild();

    std::vector<std::shared_ptr<BarButtonItem>> _items;
    std::vector<std::shared_ptr<View>> _itemViews;
    BarStyle _style = BarStyle::Default;
    std::optional<gfx::Color> _tint;
    bool _needsRebuild = true;
};

} // namespace ui
