#pragma once

#include "platform/foundation/DeviceProfile.h"

namespace ui {

class Window;

// Turns a window's interface: the window takes the orientation's size (the screen's,
// turned for landscape), and each controller whose view stands directly in the window
// rotates with its callbacks, when it agrees. A duration of 0 turns it without animation.
// Answers whether anything rotated.
bool rotateInterface(Window& window, foundation::InterfaceOrientation orientation, double duration);

} // namespace ui
