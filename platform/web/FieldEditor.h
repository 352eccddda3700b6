#pragma once

#include "platform/ui/KeyInput.h"
#include "platform/ui/Responder.h"

#include <functional>
#include <memory>
#include <string>

namespace web {

// Takes the keys while the reader edits a text field of a page: it is the first
// responder for that time, which brings the keyboard up as phones do for a page's fields.
// Typing appends at the end and the delete key takes the last character away, as the
// platform's own text fields do; the return key adds a line break in a multi-line field and
// otherwise ends the editing and says so. The new text goes to the handlers, which hold
// what they serve weakly. Main thread only.
class FieldEditor final : public ui::Responder, public ui::KeyInput, public std::enable_shared_from_this<FieldEditor> {
public:
    // The longest text a field takes; typing beyond it is dropped.
    static constexpr size_t maximumTextBytes = 64 * 1024;

    struct Handlers {
        std::function<void(const std::string&)> changed;
        std::function<void()> returned;
    };

    // Starts editing a field that holds the text, or moves the editing to it; false when
    // the first responder does not give way.
    bool beginEditing(std::string text, bool multiline, Handlers handlers);
    // Nothing when it is not editing.
    void endEditing();
    bool isEditing() const { return isFirstResponder(); }
    const std::string& text() const { return _text; }

    bool canBecomeFirstResponder() const override { return true; }
    bool resignFirstResponder() override;

    bool hasText() const override { return !_text.empty(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;

protected:
    std::shared_ptr<ui::Responder> responderPointer() override { return shared_from_this(); }

private:
    void changed();

    std::string _text;
    bool _multiline = false;
    Handlers _handlers;
};

} // namespace web
