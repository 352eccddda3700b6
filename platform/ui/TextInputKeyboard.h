#pragma once

namespace ui {

// Brings the keyboard stand-in up when a text input takes the first responder and down
// when the last one gives it up. Between one field giving up and another taking over in
// the same turn the keyboard stays.
namespace TextInputKeyboard {

void inputBeganEditing();
void inputEndedEditing();

} // namespace TextInputKeyboard

} // namespace ui
