/*
 * Edits wrapped text of several lines inside a scroll view. A change of text, font or frame
 * measures the text again and sets the content size, which gives the scroll view its range; colour
 * and alignment only redraw. Typed and deleted characters go through replace(), where the delegate
 * can refuse them. Beginning and ending editing bring the shared keyboard up and down as in the
 * single-line field, but without control events.
 */
#include "platform/ui/TextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Text.h"
#include "platform/ui/TextInputKeyboard.h"

#include <algorithm>

namespace ui {

void TextView::setText(std::string text)
{
    _text = std::move(text);
    // The content size has to follow the text, or the scroll range would still fit the old one.
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setFont(gfx::Font font)
{
    _font = std::move(font);
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setTextColor(gfx::Color color)
{
    _textColor = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(gfx::TextAlignment alignment)
{
    _alignment = alignment;
    setNeedsDisplay();
}

void TextView::setFrame(const gfx::Rect& frame)
{
    ScrollView::setFrame(frame);
    // A new width breaks the lines elsewhere, so the height changes even though the text did not.
    updateContentSize();
}

void TextView::updateContentSize()
{
    gfx::Rect box = bounds();
    // Stops at zero, as a view narrower than its two insets would give a negative width.
    double width = std::max(0.0, box.width() - 2 * textInset);
    // An empty last line still takes room, as the caret stands on it.
    std::string measured = _text.empty() || _text.back() == '\n' ? _text + " " : _text;
    // The width is fixed and the height all but unlimited, so the text wraps and reports its full
    // height. A text "ab\n" is measured as "ab\n ", which gives two lines.
    gfx::Size size = gfx::Text::sizeWithFont(measured, _font, gfx::Size(width, 100000));
    // As wide as the view itself, so the text scrolls up and down but not sideways.
    setContentSize({box.width(), size.height + 2 * textInset});
}

bool TextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    // Keeps the view alive if the delegate drops the last outside reference during a call.
    auto keep = weak_from_this().lock();
    auto delegate = _textDelegate.lock();
    if (delegate && !delegate->textViewShouldBeginEditing(*this))
        return false;
    if (!ScrollView::becomeFirstResponder())
        return false;
    _editing = true;
    setNeedsDisplay();
    TextInputKeyboard::inputBeganEditing();
    if (delegate)
        delegate->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    auto keep = weak_from_this().lock();
    auto delegate = _textDelegate.lock();
    if (delegate && !delegate->textViewShouldEndEditing(*this))
        return false;
    if (!ScrollView::resignFirstResponder())
        return false;
    // Reached only when delegate and base class have both let go; a refusal leaves the caret state
    // and the keyboard alone.
    _editing = false;
    setNeedsDisplay();
    TextInputKeyboard::inputEndedEditing();
    if (delegate)
        delegate->textViewDidEndEditing(*this);
    return true;
}

void TextView::replace(TextRange range, const std::string& replacement)
{
    auto keep = weak_from_this().lock();
    range = clampedRange(range, _text.size());
    auto delegate = _textDelegate.lock();
    if (delegate && !delegate->shouldChangeTextInRange(*this, range, replacement))
        return;
    _text.replace(range.location, range.length, replacement);
    // Done before the delegate hears of the change, so it can already read the new content size.
    updateContentSize();
    setNeedsDisplay();
    if (delegate)
        delegate->textViewDidChange(*this);
    foundation::NotificationCenter::defaultCenter().post(TextViewTextDidChangeNotification, this);
}

void TextView::insertText(const std::string& text)
{
    // Appends at the end. A line break is ordinary text here and goes through the delegate like
    // other characters.
    replace({_text.size(), 0}, text);
}

void TextView::deleteBackward()
{
    size_t length = lastCharacterLength(_text);
    if (length > 0)
        replace({_text.size() - length, length}, "");
}

void TextView::touchesEnded(const TouchSet& touches, const Event* event)
{
    if (_editable)
        becomeFirstResponder();
    else
        ScrollView::touchesEnded(touches, event);
}

void TextView::drawRect(gfx::Context& context, const gfx::Rect&)
{
    // The same width that updateContentSize() measured with, so the drawn lines break where the
    // measured ones did.
    gfx::Rect box{0, 0, std::max(0.0, bounds().width() - 2 * textInset), contentSize().height};
    gfx::TextStyle style;
    style.color = _textColor;
    style.alignment = _alignment;
    context.drawText(_text, _font, box.offsetBy(textInset, textInset), style);
}

} // namespace ui
