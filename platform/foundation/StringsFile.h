#pragma once

#include "platform/foundation/Value.h"

#include <optional>
#include <string_view>

namespace foundation {

// Reads a localized strings file: `"key" = "value";` lines with /* */ and // comments
// and the usual backslash escapes (\" \\ \n \t \r \Uxxxx). The text is UTF-8, or UTF-16
// when it starts with a byte-order mark. A file that is not in this format gives
// nothing, never a part of it.
std::optional<Dictionary> parseStringsFile(std::string_view text);

} // namespace foundation
