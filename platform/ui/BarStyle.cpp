/*
 * Picks a bar's colour and paints its face as a vertical gradient from a lighter shade down to
 * that colour.
 */
#include "platform/ui/BarStyle.h"

#include "platform/graphics/Gradient.h"

#include <algorithm>

namespace ui {

gfx::Color barColor(BarStyle style, const std::optional<gfx::Color>& tint)
{
    if (tint)
        return *tint;
    switch (style) {
    case BarStyle::Black:
        return gfx::Color::grey(0.1);
    case BarStyle::BlackTranslucent:
        return gfx::Color::grey(0, 0.6);
    case BarStyle::Default:
        break;
    }
    return {0.43, 0.52, 0.64};
}

void drawBarBackground(gfx::Context& context, const gfx::Rect& box, const gfx::Color& color)
{
    // Adding 0.15 and capping at 1 turns the default 0.43, 0.52, 0.64 into 0.58, 0.67, 0.79 at the
    // top.
    gfx::Color light{std::min(1.0, color.red + 0.15), std::min(1.0, color.green + 0.15), std::min(1.0, color.blue + 0.15),
        color.alpha};
    gfx::Gradient gradient{{light, color}, {0, 1}};
    context.saveGState();
    context.clipToRect(box);
    context.drawLinearGradient(gradient, {0, box.minY()}, {0, box.maxY()});
    context.restoreGState();
}

} // namespace ui
