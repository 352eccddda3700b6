#pragma once

#include <string>
#include <string_view>

namespace foundation {

// The text with every byte that is not part of well-formed UTF-8 (overlong forms,
// surrogates and values past U+10FFFF included) as U+FFFD, so one stray byte of a file
// costs one character instead of the whole text; ASCII and UTF-8 read as they are.
std::string replacingInvalidUTF8(std::string_view bytes);

} // namespace foundation
