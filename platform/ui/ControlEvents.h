/*
 * Defines the bit masks that controls combine with | and test with &, one set for events and one
 * for states.
 */
#pragma once

namespace ui {

// The bit values phones use.
enum ControlEvent : unsigned {
    ControlEventTouchDown = 1u << 0,
    ControlEventTouchDownRepeat = 1u << 1,
    ControlEventTouchDragInside = 1u << 2,
    ControlEventTouchDragOutside = 1u << 3,
    ControlEventTouchDragEnter = 1u << 4,
    ControlEventTouchDragExit = 1u << 5,
    ControlEventTouchUpInside = 1u << 6,
    ControlEventTouchUpOutside = 1u << 7,
    ControlEventTouchCancel = 1u << 8,
    ControlEventValueChanged = 1u << 12,
    ControlEventEditingDidBegin = 1u << 16,
    ControlEventEditingChanged = 1u << 17,
    ControlEventEditingDidEnd = 1u << 18,
    ControlEventEditingDidEndOnExit = 1u << 19,
    // Covers bits 0 to 11, so ValueChanged at bit 12 (0x1000) is not a touch event.
    ControlEventAllTouchEvents = 0x00000FFFu,
    // Covers bits 16 to 19, the four editing events above.
    ControlEventAllEditingEvents = 0x000F0000u,
    ControlEventAllEvents = 0xFFFFFFFFu,
};

// Bit flags of a control's state; Normal is none of them.
enum ControlState : unsigned {
    // Being zero, it cannot be tested with &; compare the whole state with it.
    ControlStateNormal = 0,
    ControlStateHighlighted = 1u << 0,
    ControlStateDisabled = 1u << 1,
    ControlStateSelected = 1u << 2,
};

} // namespace ui
