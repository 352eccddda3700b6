#pragma once

#include "platform/graphics/Rect.h"
#include "platform/graphics/TextProvider.h"

struct _cairo;

namespace gfx {

// Text measurement and drawing with pango and fontconfig. Metrics are not hinted, so
// text measures the same at every scale. Any thread may measure and draw; each has its
// own pango state.
class PangoTextProvider final : public TextProvider {
public:
    Size measure(const std::string& text, const Font& font, const TextConstraints& constraints) const override;
    double lineHeight(const Font& font) const override;

    // Draws into a cairo context whose matrix maps points to device pixels.
    static void draw(_cairo* cairo, const std::string& text, const Font& font, const Rect& rect, const TextStyle& style);
};

} // namespace gfx
