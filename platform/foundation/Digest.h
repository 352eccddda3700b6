#pragma once

#include <string>
#include <string_view>

namespace foundation {

enum class HexCase { Lower, Upper };

std::string md5Hex(std::string_view bytes, HexCase hexCase = HexCase::Lower);
// A new random UUID, upper case as phones write them.
std::string makeUUID();

} // namespace foundation
