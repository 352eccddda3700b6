#pragma once

#include "platform/graphics/Rect.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class View;
class NavigationBar;
} // namespace ui

namespace social {

// The frame of the social layer's sheets: a dimmed backdrop with a white card on it, whose
// bar holds Cancel, the title and the confirming button (Post, Send). The content goes
// into the card under the bar.
struct SheetCard {
    static constexpr double barHeight = 44;

    struct Buttons {
        std::function<void()> cancel;
        // No confirming button when empty.
        std::string confirmTitle;
        std::function<void()> confirm;
    };

    // A card of that height near the top of the bounds (at most 480 points wide), or,
    // with a height of 0, one that fills them.
    static SheetCard make(const gfx::Rect& bounds, double cardHeight, const std::string& title, Buttons buttons);

    std::shared_ptr<ui::View> view;
    std::shared_ptr<ui::NavigationBar> bar;
    std::shared_ptr<ui::View> content;
};

} // namespace social
