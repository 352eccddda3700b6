/*
 * Edits and draws a single line of text and reports each stage to a delegate and to control
 * events. A lift inside the bounds makes the field first responder, which sets the editing flag
 * and calls for the keyboard. Typed and deleted characters both end in replace(), where the
 * delegate can refuse them, while the setters write directly. drawRect() derives everything, caret
 * included, from the stored text and flags, so a change that shows has to call setNeedsDisplay().
 */
#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Text.h"
#include "platform/ui/TextInputKeyboard.h"

#include <algorithm>

namespace ui {

namespace {

// The secure entry shows one bullet per character.
std::string bullets(const std::string& text)
{
    std::string shown;
    for (size_t i = 0; i < text.size(); i += characterLength(static_cast<unsigned char>(text[i])))
        shown += "\u2022";
    return shown;
}

} // namespace

void TextField::setText(std::string text)
{
    // Set from code: the delegate is not asked, and neither the event nor the notification of
    // replace() is sent.
    _text = std::move(text);
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder)
{
    _placeholder = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(gfx::Font font)
{
    _font = std::move(font);
    setNeedsDisplay();
}

void TextField::setTextColor(gfx::Color color)
{
    _textColor = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(gfx::TextAlignment alignment)
{
    _alignment = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style)
{
    _borderStyle = style;
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure)
{
    _secure = secure;
    setNeedsDisplay();
}

bool TextField::becomeFirstResponder()
{
    // Already editing: returning here keeps the delegate and the events from hearing of a second
    // beginning.
    if (isFirstResponder())
        return true;
    // Delegate and action code may drop the last outside reference to the field; this one keeps it
    // alive until the method returns.
    auto keep = weak_from_this().lock();
    auto delegate = _delegate.lock();
    if (delegate && !delegate->textFieldShouldBeginEditing(*this))
        return false;
    if (!Control::becomeFirstResponder())
        return false;
    // Set only after both the delegate and the base class have agreed, so a refusal leaves the
    // field unchanged.
    _editing = true;
    // Cleared directly rather than through replace(), so shouldChangeCharactersInRange cannot stop
    // it and no change is reported.
    if (_clearsOnBeginEditing)
        _text.clear();
    setNeedsDisplay();
    TextInputKeyboard::inputBeganEditing();
    if (delegate)
        delegate->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    auto keep = weak_from_this().lock();
    auto delegate = _delegate.lock();
    if (delegate && !delegate->textFieldShouldEndEditing(*this))
        return false;
    if (!Control::resignFirstResponder())
        return false;
    _editing = false;
    setNeedsDisplay();
    // Takes the keyboard down at the end of the turn only, which lets another field take over
    // first.
    TextInputKeyboard::inputEndedEditing();
    if (delegate)
        delegate->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    return true;
}

void TextField::replace(TextRange range, const std::string& replacement)
{
    auto keep = weak_from_this().lock();
    // Clamped before the delegate sees it, so the range it is asked about lies within the text.
    // Positions count bytes, not characters.
    range = clampedRange(range, _text.size());
    if (auto delegate = _delegate.lock(); delegate && !delegate->shouldChangeCharactersInRange(*this, range, replacement))
        return;
    _text.replace(range.location, range.length, replacement);
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventEditingChanged);
    foundation::NotificationCenter::defaultCenter().post(TextFieldTextDidChangeNotification, this);
}

void TextField::insertText(const std::string& text)
{
    // Only a lone line break is the return key. It leaves the text as it is: the delegate is
    // asked, and without one the answer counts as yes.
    if (text == "\n") {
        auto keep = weak_from_this().lock();
        auto delegate = _delegate.lock();
        if (!delegate || delegate->textFieldShouldReturn(*this))
            sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
        return;
    }
    // An empty range at the end appends; the field keeps no insertion point of its own.
    replace({_text.size(), 0}, text);
}

void TextField::deleteBackward()
{
    // Removes a whole character, however many bytes it has: in a text of 5 bytes that ends in a
    // 2-byte character the range is {3, 2}. Empty text gives length 0 and nothing is sent.
    size_t length = lastCharacterLength(_text);
    if (length > 0)
        replace({_text.size() - length, length}, "");
}

void TextField::endTrackingWithTouch(const Touch& touch, const Event* event)
{
    Control::endTrackingWithTouch(touch, event);
    // A finger that slid off the field before it lifted does not begin editing.
    if (bounds().contains(touch.locationInView(this)))
        becomeFirstResponder();
}

void TextField::drawRect(gfx::Context& context, const gfx::Rect&)
{
    gfx::Rect box = bounds();
    switch (_borderStyle) {
    case TextBorderStyle::RoundedRect:
        context.setFillColor(gfx::Color::white());
        context.beginPath();
        // The half-unit inset puts the middle of the 1-wide stroke at 0.5, so it covers 0 to 1 and
        // stays inside the bounds.
        context.addRoundedRect(box.insetBy(0.5, 0.5), 6);
        context.fillPath();
        context.setStrokeColor(gfx::Color::grey(0.6));
        context.setLineWidth(1);
        context.beginPath();
        context.addRoundedRect(box.insetBy(0.5, 0.5), 6);
        context.strokePath();
        break;
    case TextBorderStyle::Line:
    case TextBorderStyle::Bezel:
        context.setStrokeColor(gfx::Color::grey(0.3));
        context.setLineWidth(1);
        context.strokeRect(box.insetBy(0.5, 0.5));
        break;
    case TextBorderStyle::None:
        break;
    }
    gfx::Rect textBox = _borderStyle == TextBorderStyle::None ? box : box.insetBy(7, 0);
    bool showsPlaceholder = _text.empty();
    std::string shown = showsPlaceholder ? _placeholder : (_secure ? bullets(_text) : _text);
    double lineHeight = gfx::Text::lineHeight(_font);
    // Centred in height: in a box 30 high a line of 14 starts at 15 - 7 = 8.
    gfx::Rect line{textBox.minX(), textBox.midY() - lineHeight / 2, textBox.width(), lineHeight};
    gfx::TextStyle style;
    style.color = showsPlaceholder ? gfx::Color::grey(0.7) : _textColor;
    style.alignment = _alignment;
    style.numberOfLines = 1;
    style.lineBreakMode = gfx::LineBreakMode::TruncateTail;
    if (!shown.empty())
        context.drawText(shown, _font, line, style);
    if (_editing) {
        // The caret after the text.
        double width = showsPlaceholder ? 0 : gfx::Text::sizeWithFont(shown, _font).width;
        // Centred text 40 wide in a line from 0 to 100 puts the caret at 50 + 20 = 70.
        double x = _alignment == gfx::TextAlignment::Center ? line.midX() + width / 2
            : _alignment == gfx::TextAlignment::Right       ? line.maxX()
                                                            : line.minX() + width;
        context.setFillColor({0.26, 0.42, 0.95});
        // Text wider than the line would push the caret out, so it stops 2, its own width, before
        // the right edge.
        context.fillRect({std::min(x, line.maxX() - 2), line.minY(), 2, lineHeight});
    }
}

} // namespace ui
