#pragma once

#include <string>
#include <string_view>

namespace foundation {

// A-Z as a-z, every other byte as it is: for names that compare without case in ASCII
// only (URL schemes, HTML names), whatever the locale.
std::string asciiLowercase(std::string_view text);

} // namespace foundation
