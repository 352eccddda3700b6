#include "platform/web/FieldEditor.h"

#include "platform/ui/TextInputKeyboard.h"

namespace web {

bool FieldEditor::beginEditing(std::string text, bool multiline, Handlers handlers)
{
    if (!becomeFirstResponder())
        return false;
    _text = std::move(text);
    _multiline = multiline;
    _handlers = std::move(handlers);
    ui::TextInputKeyboard::inputBeganEditing();
    return true;
}

void FieldEditor::endEditing()
{
    resignFirstResponder();
}

bool FieldEditor::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (!ui::Responder::resignFirstResponder())
        return false;
    _handlers = {};
    ui::TextInputKeyboard::inputEndedEditing();
    return true;
}

void FieldEditor::insertText(const std::string& text)
{
    if (!isEditing())
        return;
    if (text == "\n" && !_multiline) {
        // The handler may start a load that ends the editing: it runs after the editing has ended.
        auto returned = std::move(_handlers.returned);
        endEditing();
        if (returned)
            returned();
        return;
    }
    if (_text.size() + text.size() > maximumTextBytes)
        return;
    _text += text;
    changed();
}

void FieldEditor::deleteBackward()
{
    const size_t length = ui::lastCharacterLength(_text);
    if (!isEditing() || length == 0)
        return;
    _text.erase(_text.size() - length);
    changed();
}

void FieldEditor::changed()
{
    // A copy: the handler may end the editing, which lets go of the handlers.
    if (auto handler = _handlers.changed)
        handler(_text);
}

} // namespace web
