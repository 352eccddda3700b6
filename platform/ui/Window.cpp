#include "platform/ui/Window.h"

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
