#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

inline constexpr const char* JSONErrorDomain = "JSONErrorDomain";

enum class JSONErrorCode {
    // Not one JSON text in UTF-8 (nothing, bad syntax, bad bytes, content after the value).
    Syntax = 1,
    // More containers inside each other than the reader allows.
    NestingTooDeep = 2,
    // A value that JSON cannot hold: data, a date, or a real that is not finite.
    NotRepresentable = 3,
};

// Reads one JSON text. Objects become dictionaries in the order of their keys (a repeated
// key keeps its first place and its last value), numbers written without fraction or
// exponent become integers (beyond the 64-bit range: reals), other numbers reals. At most
// `maxDepth` arrays and objects may be open at once; the top-level one counts as 1.
// Nothing when the text is unreadable; `error`, when given, then says why.
std::optional<Value> parseJSON(std::string_view bytes, size_t maxDepth, std::optional<Error>* error = nullptr);

// Writes the value as compact JSON, keys in dictionary order. Bytes of a string that are not
// UTF-8 are written as U+FFFD. Nothing for a value that JSON cannot hold.
std::optional<std::string> writeJSON(const Value& value, std::optional<Error>* error = nullptr);

} // namespace foundation
