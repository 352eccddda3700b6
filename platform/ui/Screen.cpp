/*
 * Answers for the one shared screen by reading the current device profile on every call.
 */
#include "platform/ui/Screen.h"

#include "platform/foundation/DeviceProfile.h"

namespace ui {

Screen& Screen::main()
{
    static Screen screen;
    return screen;
}

gfx::Rect Screen::bounds() const
{
    const auto& profile = foundation::DeviceProfile::current();
    return gfx::Rect(0, 0, profile.screenWidth, profile.screenHeight);
}

double Screen::scale() const
{
    double scale = foundation::DeviceProfile::current().scale;
    // A profile without a positive scale counts as 1.
    return scale > 0 ? scale : 1;
}

} // namespace ui
