#pragma once

#include "platform/graphics/Font.h"
#include "platform/graphics/Size.h"
#include "platform/graphics/TextStyle.h"

#include <memory>
#include <string>

namespace gfx {

// Measures text. All measuring in the application goes through the one installed
// provider (Text::provider()): pango with the installed fonts by default, fixed metrics
// in tests that assert layout numbers.
class TextProvider {
public:
    virtual ~TextProvider() = default;

    // The size of the text laid out under the constraints: the widest kept line by the
    // height of the kept lines. Empty text measures zero.
    virtual Size measure(const std::string& text, const Font& font, const TextConstraints& constraints) const = 0;
    // The height of one line of the font.
    virtual double lineHeight(const Font& font) const = 0;
};

} // namespace gfx
