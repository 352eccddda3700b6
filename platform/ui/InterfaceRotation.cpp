/*
 * Turns a window in two passes: first every controller found is asked, then the window is resized
 * and the controllers rotate. One refusal in the first pass leaves everything untouched. With no
 * controllers the window is still resized, but the answer is false.
 */
#include "platform/ui/InterfaceRotation.h"

#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

bool landscape(foundation::InterfaceOrientation orientation)
{
    return orientation == foundation::InterfaceOrientation::LandscapeLeft
        || orientation == foundation::InterfaceOrientation::LandscapeRight;
}

} // namespace

bool rotateInterface(Window& window, foundation::InterfaceOrientation orientation, double duration)
{
    std::vector<std::shared_ptr<ViewController>> controllers;
    for (const auto& subview : window.subviews()) {
        if (auto controller = ViewController::controllerOfView(*subview))
            controllers.push_back(controller);
    }
    // The interface turns only when what it shows agrees.
    for (const auto& controller : controllers) {
        if (!controller->shouldAutorotateToInterfaceOrientation(orientation))
            return false;
    }
    gfx::Rect screen = Screen::main().bounds();
    // A 320 by 480 screen gives a 480 by 320 frame in landscape.
    gfx::Rect frame = landscape(orientation) ? gfx::Rect(0, 0, screen.height(), screen.width()) : screen;
    window.setFrame(frame);
    bool rotated = false;
    // The call stands left of the ||, so each controller rotates even after an earlier one
    // answered true.
    for (const auto& controller : controllers)
        rotated = controller->rotateToInterfaceOrientation(orientation, duration, window.applicationFrame()) || rotated;
    return rotated;
}

} // namespace ui
