/*
 * Declares an editable line of text, the delegate that can steer it and the border styles it
 * draws. The field inherits touch tracking and events from Control and receives keys through
 * KeyInput. The delegate is asked before editing begins or ends and before typed text changes, and
 * is told afterwards. What the setters store is read again when the field draws or begins editing,
 * or by callers through the getters.
 */
#pragma once

#include "platform/graphics/Font.h"
#include "platform/graphics/TextStyle.h"
#include "platform/ui/Control.h"
#include "platform/ui/KeyInput.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

// Declared ahead because the delegate's methods take the field by reference.
class TextField;

// Posted with the field as its sender after a typed or deleted character is applied, not after
// setText().
inline constexpr const char* TextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";

// Each question defaults to yes and each report does nothing, so a delegate overrides only what it
// cares about. The field passes itself, so one delegate can serve several fields.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // Asked with the text still unchanged. Typing comes as an empty range at the end, deleting as
    // a range with an empty replacement.
    virtual bool shouldChangeCharactersInRange(TextField&, TextRange, const std::string& /*replacement*/) { return true; }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    // Answering no suppresses the EditingDidEndOnExit event.
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

enum class TextBorderStyle { None = 0, Line, Bezel, RoundedRect };

// One line of editable text. A tap makes it the first responder, which brings up the
// keyboard; typing goes through the delegate's shouldChangeCharactersInRange; the return
// key asks textFieldShouldReturn.
class TextField : public Control, public KeyInput {
public:
    using Control::Control;

    const std::string& text() const { return _text; }
    void setText(std::string text);
    const std::string& placeholder() const { return _placeholder; }
    void setPlaceholder(std::string placeholder);
    const gfx::Font& font() const { return _font; }
    void setFont(gfx::Font font);
    gfx::Color textColor() const { return _textColor; }
    void setTextColor(gfx::Color color);
    gfx::TextAlignment textAlignment() const { return _alignment; }
    void setTextAlignment(gfx::TextAlignment alignment);
    TextBorderStyle borderStyle() const { return _borderStyle; }
    void setBorderStyle(TextBorderStyle style);
    // Changes the drawing only: text() still returns the real characters.
    bool isSecureTextEntry() const { return _secure; }
    void setSecureTextEntry(bool secure);
    bool clearsOnBeginEditing() const { return _clearsOnBeginEditing; }
    // Takes effect at the next beginning of editing, so unlike the setters above it needs no
    // redraw.
    void setClearsOnBeginEditing(bool clears) { _clearsOnBeginEditing = clears; }

    // This and the three settings below are plain stored values: changing them neither redraws the
    // field nor touches a keyboard already shown.
    ReturnKeyType returnKeyType() const { return _returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { _returnKeyType = type; }
    KeyboardType keyboardType() const { return _keyboardType; }
    void setKeyboardType(KeyboardType type) { _keyboardType = type; }
    TextAutocapitalizationType autocapitalizationType() const { return _autocapitalization; }
    void setAutocapitalizationType(TextAutocapitalizationType type) { _autocapitalization = type; }
    TextAutocorrectionType autocorrectionType() const { return _autocorrection; }
    void setAutocorrectionType(TextAutocorrectionType type) { _autocorrection = type; }

    // Null once the delegate is gone, or if none was set.
    std::shared_ptr<TextFieldDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { _delegate = std::move(delegate); }

    bool isEditing() const { return _editing; }

    // A disabled field declines the role.
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    bool hasText() const override { return !_text.empty(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;

    void endTrackingWithTouch(const Touch& touch, const Event* event) override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    // The one path for typed and deleted text, so that the delegate, the event and the
    // notification see both.
    void replace(TextRange range, const std::string& replacement);

    std::string _text;
    std::string _placeholder;
    gfx::Font _font = gfx::Font::systemFont(12);
    gfx::Color _textColor = gfx::Color::black();
    gfx::TextAlignment _alignment = gfx::TextAlignment::Left;
    TextBorderStyle _borderStyle = TextBorderStyle::None;
    bool _secure = false;
    bool _clearsOnBeginEditing = false;
    ReturnKeyType _returnKeyType = ReturnKeyType::Default;
    KeyboardType _keyboardType = KeyboardType::Default;
    TextAutocapitalizationType _autocapitalization = TextAutocapitalizationType::None;
    TextAutocorrectionType _autocorrection = TextAutocorrectionType::Default;
    // Weak, so the field does not keep its delegate alive; whoever sets it has to hold on to it.
    std::weak_ptr<TextFieldDelegate> _delegate;
    // True from the accepted start of editing to its accepted end; drawRect() shows the caret by
    // it.
    bool _editing = false;
};

} // namespace ui
