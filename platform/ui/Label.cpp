/*
 * Keeps a text with its style and draws it centred vertically in the bounds. Setters store their
 * value and ask for a redraw; nothing measured is cached, so font and text size are worked out
 * afresh at each drawing. Drawing runs from drawRect through drawTextInRect, which asks
 * textRectForBounds for the height and fontForDrawing for the possibly shrunk font.
 */
#include "platform/ui/Label.h"

#include "platform/graphics/Text.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// The smallest size a shrinking label goes to when no minimum scale is given.
constexpr double smallestFontSize = 4;

} // namespace

Label::Label() : Label(gfx::Rect()) {}

Label::Label(const gfx::Rect& frame) : View(frame)
{
    setBackgroundColor(gfx::Color::white());
    setUserInteractionEnabled(false);
}

void Label::textChanged()
{
    setNeedsDisplay();
}

void Label::setText(std::string text)
{
    // The same text again costs no redraw, so callers may set it as often as they like.
    if (text == _text)
        return;
    _text = std::move(text);
    textChanged();
}

void Label::setFont(gfx::Font font)
{
    _font = std::move(font);
    textChanged();
}

void Label::setTextColor(gfx::Color color)
{
    _textColor = color;
    textChanged();
}

void Label::setHighlightedTextColor(std::optional<gfx::Color> color)
{
    _highlightedTextColor = color;
    textChanged();
}

void Label::setHighlighted(bool highlighted)
{
    if (highlighted == _highlighted)
        return;
    _highlighted = highlighted;
    textChanged();
}

void Label::setTextAlignment(gfx::TextAlignment alignment)
{
    _textAlignment = alignment;
    textChanged();
}

void Label::setNumberOfLines(int lines)
{
    // A negative count becomes 0, which stands for no fixed limit.
    _numberOfLines = std::max(0, lines);
    textChanged();
}

void Label::setLineBreakMode(gfx::LineBreakMode mode)
{
    _lineBreakMode = mode;
    textChanged();
}

void Label::setShadowColor(std::optional<gfx::Color> color)
{
    _shadowColor = color;
    textChanged();
}

void Label::setShadowOffset(gfx::Size offset)
{
    _shadowOffset = offset;
    textChanged();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    _adjustsFontSizeToFitWidth = adjusts;
    textChanged();
}

void Label::setMinimumScaleFactor(double factor)
{
    // At 0 the scale sets no minimum of its own, and smallestFontSize alone limits the shrinking.
    _minimumScaleFactor = std::clamp(factor, 0.0, 1.0);
    textChanged();
}

// Shrinks only a single line with some text and a positive width; otherwise the label's own font
// comes back unchanged. The result depends on the current bounds, so it can differ after a resize.
gfx::Font Label::fontForDrawing() const
{
    double width = bounds().width();
    if (!_adjustsFontSizeToFitWidth || _numberOfLines != 1 || _text.empty() || width <= 0)
        return _font;
    if (gfx::Text::sizeWithFont(_text, _font).width <= width)
        return _font;
    // For a 17 point font and a factor of 0.5 this is 8.5. The loop then measures 16.5, 16 and so
    // on down to 9, and 8.5 is returned without being measured.
    double smallest = std::max(smallestFontSize, _font.pointSize() * _minimumScaleFactor);
    // Half-point steps down, as far as the minimum allows; at the minimum the text is
    // truncated like any other.
    for (double size = std::floor(_font.pointSize() * 2 - 1) / 2; size > smallest; size -= 0.5) {
        gfx::Font smaller = _font.withSize(size);
        if (gfx::Text::sizeWithFont(_text, smaller).width <= width)
            return smaller;
    }
    return _font.withSize(smallest);
}

gfx::Rect Label::textRectForBounds(const gfx::Rect& bounds, int numberOfLines) const
{
    if (_text.empty())
        return gfx::Rect(bounds.origin, gfx::Size());
    gfx::TextConstraints constraints;
    constraints.width = bounds.width();
    constraints.height = bounds.height();
    constraints.numberOfLines = numberOfLines;
    constraints.lineBreakMode = _lineBreakMode;
    // The font is judged by the label's own bounds and line count, not by the arguments; these
    // only constrain the measuring.
    gfx::Size size = gfx::Text::sizeWithFont(_text, fontForDrawing(), constraints);
    return gfx::Rect(bounds.origin, size);
}

void Label::drawTextInRect(gfx::Context& context, const gfx::Rect& rect)
{
    if (_text.empty())
        return;
    gfx::Rect textRect = textRectForBounds(rect, _numberOfLines);
    gfx::TextStyle style;
    // A highlighted label without a highlighted colour keeps its normal one.
    style.color = _highlighted && _highlightedTextColor ? *_highlightedTextColor : _textColor;
    style.alignment = _textAlignment;
    style.lineBreakMode = _lineBreakMode;
    style.numberOfLines = _numberOfLines;
    style.shadowColor = _shadowColor;
    style.shadowOffset = _shadowOffset;
    // Centred vertically; aligned horizontally within the whole width.
    gfx::Rect drawn(rect.minX(), rect.minY() + (rect.height() - textRect.height()) / 2, rect.width(), textRect.height());
    context.drawText(_text, fontForDrawing(), drawn, style);
}

gfx::Size Label::sizeThatFits(gfx::Size size) const
{
    if (_text.empty())
        return {};
    gfx::TextConstraints constraints;
    constraints.numberOfLines = _numberOfLines;
    constraints.lineBreakMode = _lineBreakMode;
    // One line reports its natural width, whatever width is offered; several lines wrap at the
    // offered width. The label's unshrunk font is measured, so a label sized this way has room for
    // the full size.
    if (_numberOfLines != 1)
        constraints.width = size.width;
    return gfx::Text::sizeWithFont(_text, _font, constraints);
}

void Label::drawRect(gfx::Context& context, const gfx::Rect&)
{
    drawTextInRect(context, bounds());
}

} // namespace ui
