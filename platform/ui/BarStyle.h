#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Context.h"

#include <optional>

namespace ui {

// The values phones use; Black and BlackOpaque are the same style.
enum class BarStyle { Default = 0, Black = 1, BlackOpaque = 1, BlackTranslucent = 2 };

// The colour a bar is drawn in: the tint when there is one, else the style's own.
gfx::Color barColor(BarStyle style, const std::optional<gfx::Color>& tint);

// A bar's face: the colour, lighter towards the top.
void drawBarBackground(gfx::Context& context, const gfx::Rect& box, const gfx::Color& color);

} // namespace ui
