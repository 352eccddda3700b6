/*
 * Byte arithmetic that keeps text ranges and deletions on valid positions in UTF-8 text.
 */
#include "platform/ui/KeyInput.h"

#include <algorithm>

namespace ui {

// In 10 bytes, {8, 5} becomes {8, 2} and {12, 3} becomes {10, 0}; cutting the location first keeps
// the subtraction from wrapping.
TextRange clampedRange(TextRange range, size_t textLength)
{
    size_t location = std::min(range.location, textLength);
    return {location, std::min(range.length, textLength - location)};
}

size_t lastCharacterLength(const std::string& text)
{
    size_t length = 0;
    for (size_t i = text.size(); i > 0; --i) {
        ++length;
        auto byte = static_cast<unsigned char>(text[i - 1]);
        // Continuation bytes are 10xxxxxx; the character starts at the first other byte.
        if ((byte & 0xC0) != 0x80)
            break;
    }
    return length;
}

// A stray continuation byte counts as 1.
size_t characterLength(unsigned char leadByte)
{
    if (leadByte >= 0xF0)
        return 4;
    if (leadByte >= 0xE0)
        return 3;
    if (leadByte >= 0xC0)
        return 2;
    return 1;
}

} // namespace ui
