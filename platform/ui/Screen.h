#pragma once

#include "platform/graphics/Rect.h"

namespace ui {

// The device's screen, as the device profile describes it: portrait bounds in points and
// the scale in pixels per point. Reads the profile each time, so tests that change the
// profile see the change.
class Screen {
public:
    static Screen& main();

    gfx::Rect bounds() const;
    double scale() const;

private:
    Screen() = default;
};

} // namespace ui
