#include "platform/ui/TextInputKeyboard.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Responder.h"

namespace ui {

void TextInputKeyboard::inputBeganEditing()
{
    // As on the original, every field that takes over announces the keyboard again.
    Keyboard::shared().show(foundation::DeviceProfile::current(), interfaceOrientationFor(Device::current().orientation()));
}

void TextInputKeyboard::inputEndedEditing()
{
    foundation::RunLoop::main().performAtEndOfTurn([] {
        if (!dynamic_cast<KeyInput*>(Responder::firstResponder().get()))
            Keyboard::shared().hide();
    });
}

} // namespace ui
