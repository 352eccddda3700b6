/*
 * An editable text view over many lines that scrolls its content and takes key input, with the
 * delegate interface it consults. The text is held as one string beside its font, colour and
 * alignment, and the private replace takes a range of it with the new text. The delegate's methods
 * have default bodies, so an implementer overrides just the ones it needs. The view refers to its
 * delegate weakly, and its editable flag decides whether it can become first responder.
 */
#pragma once

#include "platform/graphics/Font.h"
#include "platform/graphics/TextStyle.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/ScrollView.h"

#include <memory>
#include <string>

namespace ui {

class TextView;

// The string carries a UI prefix that the constant's name lacks, so observers should use the
// constant rather than spell the name out.
inline constexpr const char* TextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";

// The should methods answer true by default, so a delegate that overrides nothing permits
// everything; the did methods default to doing nothing.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    virtual bool shouldChangeTextInRange(TextView&, TextRange, const std::string& /*replacement*/) { return true; }
    virtual void textViewDidChange(TextView&) {}
};

// Editable text of many lines in a scroll view whose content size follows the text. A
// tap makes it the first responder; the return key is a line break, which the delegate
// may refuse through shouldChangeTextInRange.
class TextView : public ScrollView, public KeyInput {
public:
    // Between the view's edges and its text.
    static constexpr double textInset = 8;

    using ScrollView::ScrollView;

    // A reference to the view's own string: copy it before a call that may change the text.
    const std::string& text() const { return _text; }
    void setText(std::string text);
    const gfx::Font& font() const { return _font; }
    void setFont(gfx::Font font);
    gfx::Color textColor() const { return _textColor; }
    void setTextColor(gfx::Color color);
    gfx::TextAlignment textAlignment() const { return _alignment; }
    void setTextAlignment(gfx::TextAlignment alignment);
    bool isEditable() const { return _editable; }
    // Stores the flag alone. It is read by canBecomeFirstResponder, so it counts at the next
    // attempt to gain focus and leaves _editing as it is.
    void setEditable(bool editable) { _editable = editable; }
    ReturnKeyType returnKeyType() const { return _returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { _returnKeyType = type; }

    // Null when no delegate was set or the delegate has been destroyed, so test the result. The
    // returned pointer keeps the delegate alive while the caller uses it.
    std::shared_ptr<TextViewDelegate> textViewDelegate() const { return _textDelegate.lock(); }
    void setTextViewDelegate(std::weak_ptr<TextViewDelegate> delegate) { _textDelegate = std::move(delegate); }

    bool isEditing() const { return _editing; }
    bool canBecomeFirstResponder() const override { return _editable; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    bool hasText() const override { return !_text.empty(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;

    void setFrame(const gfx::Rect& frame) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void replace(TextRange range, const std::string& replacement);
    void updateContentSize();

    std::string _text;
    gfx::Font _font = gfx::Font::systemFont(12);
    gfx::Color _textColor = gfx::Color::black();
    gfx::TextAlignment _alignment = gfx::TextAlignment::Left;
    bool _editable = true;
    ReturnKeyType _returnKeyType = ReturnKeyType::Default;
    // Weak, so that a delegate which itself owns the view does not form a cycle with it.
    std::weak_ptr<TextViewDelegate> _textDelegate;
    bool _editing = false;
};

} // namespace ui
