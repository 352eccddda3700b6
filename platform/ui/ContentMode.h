#pragma once

#include "platform/graphics/Rect.h"

namespace ui {

// How content (an image, a layer's contents) is placed in a view's bounds. The values
// are those phones use.
enum class ContentMode {
    ScaleToFill = 0,
    ScaleAspectFit = 1,
    ScaleAspectFill = 2,
    Redraw = 3,
    Center = 4,
    Top = 5,
    Bottom = 6,
    Left = 7,
    Right = 8,
    TopLeft = 9,
    TopRight = 10,
    BottomLeft = 11,
    BottomRight = 12,
};

// Where content of the given size goes in the bounds. Scaling modes keep the aspect
// ratio (fit: all of it inside; fill: all of the bounds covered, centred); the others
// keep the content's size and align it.
gfx::Rect placeContent(ContentMode mode, gfx::Size content, const gfx::Rect& bounds);

} // namespace ui
