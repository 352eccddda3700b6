#pragma once

#include "platform/data/AttributeDescription.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <optional>

namespace data {

// How the store reads and compares attribute values. The rules match SQLite's, so that a
// fetch gives the same answer whether a row is matched by SQL in the file or by the
// context in memory.

// A value converted to the attribute's kind: numbers and number strings become integers,
// Booleans or reals, a date stays a date, text stays text (numbers are written out);
// null stays null. nullopt when the value has no reading of that kind (a date for an
// integer, an array for anything).
std::optional<foundation::Value> coerceValue(foundation::Value value, AttributeType type);

// A predicate's constant for a comparison with an attribute: like coerceValue, except that
// a fraction compared with an integer attribute stays a fraction (count < 2.5 holds for 2).
std::optional<foundation::Value> coerceConstant(const foundation::Value& value, AttributeType type);

// "string", "date", "array"…, for messages.
const char* valueTypeName(foundation::Value::Type type);

// Total order of stored values: null first, then numbers (Booleans, integers, reals and
// dates, by magnitude), then text (by bytes), then data (by bytes).
int compareValues(const foundation::Value& a, const foundation::Value& b);

// Hash and equality for values of one attribute (same kind on both sides).
struct ValueHash {
    size_t operator()(const foundation::Value& value) const;
};
struct ValueEqual {
    bool operator()(const foundation::Value& a, const foundation::Value& b) const;
};

} // namespace data
