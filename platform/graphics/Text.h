#pragma once

#include "platform/graphics/Font.h"
#include "platform/graphics/Size.h"
#include "platform/graphics/TextProvider.h"
#include "platform/graphics/TextStyle.h"

#include <memory>
#include <string>

namespace gfx {

// Text measurement as the application asks for it, through the installed provider. The
// provider is chosen before measuring starts (tests install theirs on the main thread).
class Text {
public:
    static const TextProvider& provider();
    // A null provider puts pango back.
    static void setProvider(std::shared_ptr<TextProvider> provider);

    // One line, no wrapping.
    static Size sizeWithFont(const std::string& text, const Font& font);
    // Wrapped within the width, whole lines within the height.
    static Size sizeWithFont(const std::string& text, const Font& font, Size constrainedToSize,
        LineBreakMode lineBreakMode = LineBreakMode::WordWrap);
    static Size sizeWithFont(const std::string& text, const Font& font, const TextConstraints& constraints);
    static double lineHeight(const Font& font);
};

} // namespace gfx
