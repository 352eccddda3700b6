/*
 * Walks the input one sequence at a time: the lead byte gives the length, the continuation bytes
 * are folded in, and the resulting code point is checked before the bytes are copied.
 */
#include "platform/foundation/UTF8.h"

#include <cstdint>

namespace foundation {

std::string replacingInvalidUTF8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        bool valid = length > 0 && i + length <= bytes.size();
        uint32_t codepoint = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            codepoint = (codepoint << 6) | (next & 0x3F);
        }
        static constexpr uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the 0x80 that two bytes must reach, so it is refused as
        // overlong.
        valid = valid && codepoint >= smallest[length] && codepoint <= 0x10FFFF && !(codepoint >= 0xD800 && codepoint <= 0xDFFF);
        if (valid) {
            text.append(bytes.substr(i, length));
            i += length;
        } else {
            text += "\xEF\xBF\xBD";
            // One byte only, so the bytes behind a bad lead are read again: E2 41 gives U+FFFD and
            // then "A".
            ++i;
        }
    }
    return text;
}

} // namespace foundation
