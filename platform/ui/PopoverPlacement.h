#pragma once

#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"
#include "platform/ui/PopoverArrowDirection.h"

namespace ui {

// Where a system popover goes: the first permitted side of its anchor, in the order up
// (panel below), down, left, right, on which the whole panel fits; when none has room, the
// permitted side with the most, the content shrinking to what is left. The panel stays
// inside the area and its arrow points at the middle of the anchor's side, kept clear of
// the panel's rounded corners.
struct PopoverPlacement {
    static constexpr double border = 8;
    static constexpr double arrowHeight = 13;
    static constexpr double arrowHalfWidth = 13;
    static constexpr double cornerRadius = 8;

    PopoverArrowDirection arrowDirection = PopoverArrowDirectionUp;
    // The panel, arrow included, in the coordinates of the anchor and the area.
    gfx::Rect frame;
    // The arrow's tip along the panel's side (x for up and down, y for left and right),
    // from the panel's origin.
    double arrowPosition = 0;
    // The content's size after fitting.
    gfx::Size contentSize;

    // No permitted direction counts as any.
    static PopoverPlacement place(const gfx::Rect& anchor, const gfx::Rect& area, gfx::Size contentSize, unsigned permitted);

    // The body of the panel (without the arrow) and the content's place in it, in the
    // panel's own coordinates.
    gfx::Rect bodyRect() const;
    gfx::Rect contentRect() const;
};

} // namespace ui
