#pragma once

#include "platform/graphics/Font.h"
#include "platform/graphics/TextStyle.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>

namespace ui {

// A view that shows a text: in one font and colour, aligned within its width, on at most
// a number of lines (0: as many as fit), cut or truncated by the line-break mode, centred
// vertically in its bounds, with an optional shadow. On one line it can shrink the font
// to fit its width, down to a minimum scale. As on phones of this era, a
// new label is opaque white and takes no touches.
class Label : public View {
public:
    Label();
    explicit Label(const gfx::Rect& frame);

    const std::string& text() const { return _text; }
    void setText(std::string text);
    const gfx::Font& font() const { return _font; }
    void setFont(gfx::Font font);
    gfx::Color textColor() const { return _textColor; }
    void setTextColor(gfx::Color color);
    const std::optional<gfx::Color>& highlightedTextColor() const { return _highlightedTextColor; }
    void setHighlightedTextColor(std::optional<gfx::Color> color);
    bool isHighlighted() const { return _highlighted; }
    void setHighlighted(bool highlighted);
    gfx::TextAlignment textAlignment() const { return _textAlignment; }
    void setTextAlignment(gfx::TextAlignment alignment);
    int numberOfLines() const { return _numberOfLines; }
    void setNumberOfLines(int lines);
    gfx::LineBreakMode lineBreakMode() const { return _lineBreakMode; }
    void setLineBreakMode(gfx::LineBreakMode mode);
    const std::optional<gfx::Color>& shadowColor() const { return _shadowColor; }
    void setShadowColor(std::optional<gfx::Color> color);
    gfx::Size shadowOffset() const { return _shadowOffset; }
    void setShadowOffset(gfx::Size offset);
    bool adjustsFontSizeToFitWidth() const { return _adjustsFontSizeToFitWidth; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumScaleFactor() const { return _minimumScaleFactor; }
    void setMinimumScaleFactor(double factor);

    // The font the text is drawn in: the label's, shrunk when it adjusts to its width.
    gfx::Font fontForDrawing() const;
    // Where the text goes in the bounds: its measured size from the bounds' top left.
    virtual gfx::Rect textRectForBounds(const gfx::Rect& bounds, int numberOfLines) const;
    virtual void drawTextInRect(gfx::Context& context, const gfx::Rect& rect);

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void textChanged();

    std::string _text;
    gfx::Font _font = gfx::Font::systemFont(17);
    gfx::Color _textColor = gfx::Color::black();
    std::optional<gfx::Color> _highlightedTextColor;
    bool _highlighted = false;
    gfx::TextAlignment _textAlignment = gfx::TextAlignment::Left;
    int _numberOfLines = 1;
    gfx::LineBreakMode _lineBreakMode = gfx::LineBreakMode::TruncateTail;
    std::optional<gfx::Color> _shadowColor;
    gfx::Size _shadowOffset{0, -1};
    bool _adjustsFontSizeToFitWidth = false;
    double _minimumScaleFactor = 0;
};

} // namespace ui
