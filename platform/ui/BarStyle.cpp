#include "platform/ui/BarStyle.h"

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

} // namespace ui
