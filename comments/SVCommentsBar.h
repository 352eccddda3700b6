#pragma once

#include "platform/ui/BarButtonItem.h"

#include <memory>
#include <optional>

namespace ui {
class Label;
class LayoutBuilder;
class Toolbar;
}

// The bar at the top of the comments screens: a close item on its left, the title in the
// middle in the theme's bar font colour and, where a screen has one, a reload item on its
// right. Built by the screens' layouts.
struct SVCommentsBar {
    std::shared_ptr<ui::Toolbar> toolbar;
    std::shared_ptr<ui::Label> title;

    static SVCommentsBar make(ui::LayoutBuilder& layout, double width, ui::BarButtonItem::Action close,
        std::optional<ui::BarButtonItem::Action> reload = std::nullopt);
};
