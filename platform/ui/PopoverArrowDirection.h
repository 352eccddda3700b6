#pragma once

namespace ui {

// The sides a system popover's arrow may point from, as bit flags; the values are
// those phones use. Up means the panel lies below its anchor with the arrow at its top.
enum PopoverArrowDirection : unsigned {
    PopoverArrowDirectionUp = 1 << 0,
    PopoverArrowDirectionDown = 1 << 1,
    PopoverArrowDirectionLeft = 1 << 2,
    PopoverArrowDirectionRight = 1 << 3,
    PopoverArrowDirectionAny = PopoverArrowDirectionUp | PopoverArrowDirectionDown | PopoverArrowDirectionLeft
        | PopoverArrowDirectionRight,
    PopoverArrowDirectionUnknown = ~0u,
};

} // namespace ui
