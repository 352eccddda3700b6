/*
 * Keeps a process-wide list of weakly held windows and the key window, and places controllers'
 * views that sit directly in a window. Showing a window or making it key enters it in the list,
 * which works once a shared pointer owns it. Adding a subview and a change of the status bar
 * compute the frame with the same helper, so the old frame can later be recognised by plain
 * comparison.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ViewController.h"

#include <algorithm>

namespace ui {

namespace {

struct Registry {
    std::vector<std::weak_ptr<Window>> windows;
    std::weak_ptr<Window> key;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

Window::Window() : Window(Screen::main().bounds()) {}

Window::Window(const gfx::Rect& frame) : View(frame)
{
    View::setHidden(true);
}

void Window::registerWindow()
{
    auto self = std::static_pointer_cast<Window>(weak_from_this().lock());
    // Empty while the constructor runs or when no shared pointer owns the window; such a window is
    // left out.
    if (!self)
        return;
    auto& windows = registry().windows;
    windows.erase(std::remove_if(windows.begin(), windows.end(), [](const auto& weak) { return weak.expired(); }),
        windows.end());
    bool known = std::any_of(windows.begin(), windows.end(), [&](const auto& weak) { return weak.lock() == self; });
    if (!known)
        windows.push_back(self);
}

void Window::setHidden(bool hidden)
{
    View::setHidden(hidden);
    // Hiding keeps the entry, so a window shown again keeps its place in the order.
    if (!hidden)
        registerWindow();
}

void Window::makeKeyWindow()
{
    registerWindow();
    registry().key = std::static_pointer_cast<Window>(weak_from_this().lock());
}

void Window::makeKeyAndVisible()
{
    makeKeyWindow();
    setHidden(false);
}

namespace {

gfx::Rect belowStatusBar(const gfx::Rect& bounds, bool statusBarHidden)
{
    if (statusBarHidden)
        return bounds;
    // Limited to the window's height: under a strip taller than the window, the remaining height
    // is 0 and not negative.
    double top = std::min(StatusBar::height, bounds.height());
    return {bounds.minX(), bounds.minY() + top, bounds.width(), bounds.height() - top};
}

} // namespace

gfx::Rect Window::applicationFrame() const
{
    return belowStatusBar(bounds(), Application::shared().isStatusBarHidden());
}

void Window::didAddSubview(View& view)
{
    auto controller = ViewController::controllerOfView(view);
    // The presenter link has to be set before the view is added, or this would overwrite the
    // presenter's frame.
    if (controller && !controller->presentingViewController())
        view.setFrame(applicationFrame());
}

void Window::statusBarVisibilityChanged(bool wasHidden)
{
    for (const auto& window : windows()) {
        gfx::Rect previous = belowStatusBar(window->bounds(), wasHidden);
        for (const auto& subview : window->subviews()) {
            // A view whose frame was changed since keeps it. The application's hidden flag must
            // already hold the new value, because applicationFrame() reads it.
            if (ViewController::controllerOfView(*subview) && subview->frame() == previous)
                subview->setFrame(window->applicationFrame());
        }
    }
}

bool Window::isKeyWindow() const
{
    return registry().key.lock().get() == this;
}

std::shared_ptr<Window> Window::keyWindow()
{
    return registry().key.lock();
}

std::vector<std::shared_ptr<Window>> Window::windows()
{
    std::vector<std::shared_ptr<Window>> live;
    for (const auto& weak : registry().windows) {
        if (auto window = weak.lock())
            live.push_back(window);
    }
    return live;
}

} // namespace ui
