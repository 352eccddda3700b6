#pragma once

#include "platform/foundation/Value.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// XML and binary property lists through libplist. Containers nested deeper than 256
// levels are neither read nor written.
class PropertyList {
public:
    // Nothing for bytes that are not a property list.
    static std::optional<Value> read(std::string_view bytes);
    static std::optional<Value> readFile(const std::filesystem::path& path);
    // XML; null values (which property lists cannot hold) are left out of containers, and
    // a null value alone gives an empty text.
    static std::string writeXML(const Value& value);
};

} // namespace foundation
