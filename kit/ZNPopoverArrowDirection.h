#pragma once

// The sides of a kit popover, as bit flags. As allowed directions they steer the placement;
// as the panel's drawn arrow they name the side the arrow is on (Up: the panel lies below
// its source view, the arrow at its top). None draws no arrow.
enum ZNPopoverArrowDirection : unsigned {
    ZNPopoverArrowDirectionUp = 1,
    ZNPopoverArrowDirectionDown = 2,
    ZNPopoverArrowDirectionLeft = 4,
    ZNPopoverArrowDirectionRight = 8,
    ZNPopoverArrowDirectionAny = 15,
    ZNPopoverArrowDirectionNone = 16,
};
