/*
 * Lowercases a copy byte by byte, so the bytes of multi-byte UTF-8 pass unchanged.
 */
#include "platform/foundation/StringCase.h"

namespace foundation {

std::string asciiLowercase(std::string_view text)
{
    std::string lower(text);
    for (auto& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return lower;
}

} // namespace foundation
