#pragma once

#include "platform/graphics/TextProvider.h"

namespace gfx {

// Text measurement that tests can compute by hand: every character (code point) advances
// `advance` × the point size, every line is `lineHeight` × the point size high; lines
// break at blanks (or anywhere for character wrapping), words longer than a line break
// between characters.
class FixedMetricsTextProvider final : public TextProvider {
public:
    explicit FixedMetricsTextProvider(double advance = 0.5, double lineHeight = 1.2);

    Size measure(const std::string& text, const Font& font, const TextConstraints& constraints) const override;
    double lineHeight(const Font& font) const override { return font.pointSize() * _lineHeight; }

private:
    double _advance;
    double _lineHeight;
};

} // namespace gfx
