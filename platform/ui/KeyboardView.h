#pragma once

#include "platform/ui/View.h"

namespace ui {

// What the keyboard stand-in shows while it is up: a panel of key rows along the bottom
// of the key window, in front of everything else. It takes the touches that land on it,
// as the keyboard does.
class KeyboardView : public View {
public:
    using View::View;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
};

} // namespace ui
