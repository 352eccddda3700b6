#pragma once

#include "platform/graphics/Color.h"
#include "platform/ui/BarButtonItem.h"

#include <optional>

// A plain bar button item whose tap performs the item's own action. It keeps a fill
// colour that nothing draws with. Main thread only.
class KRBackButtonItem : public ui::BarButtonItem {
public:
    KRBackButtonItem() { initViews(); }

    void awakeFromNib() override { initViews(); }
    void initViews() { setStyle(ui::BarButtonItemStyle::Plain); }
    // Performs the item's action, when it has one.
    void tapped() { sendAction(); }

    const std::optional<gfx::Color>& fillColor() const { return _fillColor; }
    void setFillColor(std::optional<gfx::Color> color) { _fillColor = color; }

private:
    std::optional<gfx::Color> _fillColor;
};
