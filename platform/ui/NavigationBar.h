#pragma once

#include "platform/ui/BarStyle.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class Button;

// The bar at the top of a navigation controller: the top item's title (or title view)
// in the middle, its left item or a back button named after the item below, and its right
// item. The back button asks the owner to go back.
class NavigationBar : public View {
public:
    static constexpr double height = 44;

    using View::View;

    BarStyle barStyle() const { return _style; }
    void setBarStyle(BarStyle style);
    const std::optional<gfx::Color>& tintColor() const { return _tint; }
    void setTintColor(std::optional<gfx::Color> tint);
    bool isTranslucent() const { return _style == BarStyle::BlackTranslucent; }

    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return _items; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated = false);
    void pushNavigationItem(std::shared_ptr<NavigationItem> item, bool animated = false);
    void popNavigationItemAnimated(bool animated = false);
    std::shared_ptr<NavigationItem> topItem() const;
    std::shared_ptr<NavigationItem> backItem() const;

    void setBackAction(std::function<void()> action) { _backAction = std::move(action); }
    // The back button shown now, if any (tests tap it).
    std::shared_ptr<Button> backButton();

    void layoutSubviews() override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void itemsChanged();
    void rebuild();

    BarStyle _style = BarStyle::Default;
    std::optional<gfx::Color> _tint;
    std::vector<std::shared_ptr<NavigationItem>> _items;
    std::function<void()> _backAction;
    std::shared_ptr<View> _leftView;
    std::shared_ptr<View> _rightView;
    std::shared_ptr<View> _titleView;
    std::shared_ptr<Button> _backButton;
    bool _needsRebuild = true;
};

} // namespace ui
