/*
 * Keeps the keyboard's announced state and its panel in step with the text input that has the
 * focus. A beginning input shows both at once; an ending one only queues a check for the end of
 * the turn, which hides both if no text input is first responder by then. The one panel is shared
 * by all inputs.
 */
#include "platform/ui/TextInputKeyboard.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

std::shared_ptr<KeyboardView>& shownKeyboard()
{
    static std::shared_ptr<KeyboardView> view;
    return view;
}

void removeKeyboardView()
{
    if (auto& view = shownKeyboard()) {
        view->removeFromSuperview();
        view.reset();
    }
}

// The panel stands on the bottom edge of the key window as it is turned now.
void showKeyboardView(double height)
{
    auto window = Window::keyWindow();
    if (!window) {
        removeKeyboardView();
        return;
    }
    auto& view = shownKeyboard();
    // Reused between fields, so a change of field only places the same panel again.
    if (!view)
        view = std::make_shared<KeyboardView>();
    gfx::Rect box = window->bounds();
    // In a window 480 high a keyboard of 216 starts at 264.
    view->setFrame({box.minX(), box.maxY() - height, box.width(), height});
    view->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleTopMargin);
    window->addSubview(view);
}

} // namespace

void TextInputKeyboard::inputBeganEditing()
{
    // As on phones, every field that takes over announces the keyboard again.
    const auto& device = foundation::DeviceProfile::current();
    auto orientation = interfaceOrientationFor(Device::current().orientation());
    Keyboard::shared().show(device, orientation);
    showKeyboardView(Keyboard::height(device, orientation));
}

void TextInputKeyboard::inputEndedEditing()
{
    foundation::RunLoop::main().performAtEndOfTurn([] {
        // Checked when the turn ends, not when queued, so a field that took over meanwhile keeps
        // the keyboard.
        if (dynamic_cast<KeyInput*>(Responder::firstResponder().get()))
            return;
        Keyboard::shared().hide();
        removeKeyboardView();
    });
}

} // namespace ui
