/*
 * Connects a desktop host to the key window: reports its size, decides when to draw, and routes
 * pointer, wheel and keyboard input. The key window is looked up again on every call, so a change
 * of key window takes effect at once; without one nothing is drawn and pointer and wheel input is
 * dropped. Drawing records the status bar's appearance, and the redraw test compares the current
 * one with that record.
 */
#include "platform/ui/WindowScreen.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// One fixed touch id, so that a press, its moves and its release reach the dispatcher as the same
// touch.
constexpr int mouse = 0;

// The returned pointer is borrowed from the responder in holder, so the caller keeps holder in
// scope while using it. Null when there is no first responder or it takes no key input.
KeyInput* typingTarget(std::shared_ptr<Responder>& holder)
{
    holder = Responder::firstResponder();
    return dynamic_cast<KeyInput*>(holder.get());
}

} // namespace

gfx::Size WindowScreen::size() const
{
    if (auto window = Window::keyWindow())
        return window->bounds().size;
    const auto& profile = foundation::DeviceProfile::current();
    // The profile's size is for portrait, so landscape swaps the sides: 320 by 480 becomes 480 by
    // 320.
    if (profile.orientation == foundation::InterfaceOrientation::LandscapeLeft
        || profile.orientation == foundation::InterfaceOrientation::LandscapeRight)
        return {profile.screenHeight, profile.screenWidth};
    return {profile.screenWidth, profile.screenHeight};
}

bool WindowScreen::needsDisplay()
{
    auto window = Window::keyWindow();
    if (!window)
        return false;
    bool changed = window->layer()->takeChanges();
    // Before the first drawing the record is empty and differs from every appearance, so the
    // answer is true.
    return changed || window->layer()->subtreeHasRunningAnimations() || statusBarAppearance() != _shownStatusBar;
}

std::shared_ptr<gfx::Image> WindowScreen::render(double scale)
{
    auto window = Window::keyWindow();
    if (!window)
        return nullptr;
    // Recorded before drawing, so a change that comes during the drawing still differs at the next
    // test.
    _shownStatusBar = statusBarAppearance();
    return Renderer::renderScreen(*window, scale);
}

StatusBar::Appearance WindowScreen::statusBarAppearance()
{
    return StatusBar::appearance(Application::shared(), foundation::RunLoop::main().now());
}

void WindowScreen::pointer(TouchPhase phase, gfx::Point location)
{
    auto dispatcher = TouchDispatcher::forWindow(Window::keyWindow());
    if (!dispatcher)
        return;
    switch (phase) {
    case TouchPhase::Began:
        dispatcher->touchDown(mouse, location);
        break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        dispatcher->touchMove(mouse, location);
        break;
    case TouchPhase::Ended:
        dispatcher->touchUp(mouse, location);
        break;
    case TouchPhase::Cancelled:
        dispatcher->touchCancel(mouse);
        break;
    }
}

void WindowScreen::wheel(gfx::Point location, gfx::Point delta)
{
    auto window = Window::keyWindow();
    if (!window)
        return;
    // Brings the frames up to date first, as the hit test depends on them.
    window->layoutIfNeeded();
    // The innermost scroll view under the pointer that can still move that way.
    for (auto view = window->hitTest(location, nullptr); view; view = view->superview()) {
        if (auto* scrollView = dynamic_cast<ScrollView*>(view.get()); scrollView && scrollView->scrollByWheel(delta))
            return;
    }
}

void WindowScreen::text(const std::string& text)
{
    std::shared_ptr<Responder> holder;
    if (auto* input = typingTarget(holder))
        input->insertText(text);
}

void WindowScreen::key(EditingKey key)
{
    std::shared_ptr<Responder> holder;
    auto* input = typingTarget(holder);
    if (!input)
        return;
    // Every key other than Backspace ends up as a line break, including one added to the enum
    // later.
    if (key == EditingKey::Backspace)
        input->deleteBackward();
    else
        input->insertText("\n");
}

} // namespace ui
