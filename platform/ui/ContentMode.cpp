/*
 * Computes the rectangle that content takes inside a view's bounds for a given content mode.
 * Filling and aspect modes return early; the rest start centred and then have one or both axes
 * moved to an edge.
 */
#include "platform/ui/ContentMode.h"

#include <algorithm>

namespace ui {

gfx::Rect placeContent(ContentMode mode, gfx::Size content, const gfx::Rect& bounds)
{
    double width = content.width, height = content.height;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // Without a positive size there is no ratio to keep, and the divisions below could divide
        // by zero.
        if (width <= 0 || height <= 0)
            return gfx::Rect(bounds.midX(), bounds.midY(), 0, 0);
        double sx = bounds.width() / width, sy = bounds.height() / height;
        // Content of 100 x 50 in bounds of 200 x 200 has factors 2 and 4: fit takes 2 and gives
        // 200 x 100, fill takes 4 and gives 400 x 200, overflowing at both sides.
        double scale = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        width *= scale;
        height *= scale;
        return gfx::Rect(bounds.midX() - width / 2, bounds.midY() - height / 2, width, height);
    }
    default:
        break;
    }
    double x = bounds.midX() - width / 2;
    double y = bounds.midY() - height / 2;
    switch (mode) {
    case ContentMode::Top:
    case ContentMode::TopLeft:
    case ContentMode::TopRight:
        y = bounds.minY();
        break;
    case ContentMode::Bottom:
    case ContentMode::BottomLeft:
    case ContentMode::BottomRight:
        y = bounds.maxY() - height;
        break;
    default:
        break;
    }
    // Corner modes match in both switches, so TopLeft sets y above and x here.
    switch (mode) {
    case ContentMode::Left:
    case ContentMode::TopLeft:
    case ContentMode::BottomLeft:
        x = bounds.minX();
        break;
    case ContentMode::Right:
    case ContentMode::TopRight:
    case ContentMode::BottomRight:
        x = bounds.maxX() - width;
        break;
    default:
        break;
    }
    return gfx::Rect(x, y, width, height);
}

} // namespace ui
