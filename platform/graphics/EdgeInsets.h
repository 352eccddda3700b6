#pragma once

#include "platform/graphics/Rect.h"

namespace gfx {

// Distances inwards from each edge of a rectangle (content insets, image cap insets).
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    constexpr EdgeInsets() = default;
    constexpr EdgeInsets(double top, double left, double bottom, double right)
        : top(top), left(left), bottom(bottom), right(right)
    {
    }

    // The rectangle left inside the insets; its size may become negative, as on
    // phones, so that callers see insets that do not fit.
    constexpr Rect insetRect(const Rect& rect) const
    {
        return Rect(rect.origin.x + left, rect.origin.y + top, rect.size.width - left - right,
            rect.size.height - top - bottom);
    }

    constexpr bool operator==(const EdgeInsets&) const = default;
};

} // namespace gfx
