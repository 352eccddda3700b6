#pragma once

#include <string>

namespace data {

// The kinds of value an attribute holds. Every value set on an object is converted to its
// attribute's kind, so the store and the in-memory evaluation of fetches compare alike.
enum class AttributeType { String, Integer, Boolean, Real, Date, Data };

struct AttributeOptions {
    // Key attributes are indexed in the file and, for unsaved objects, in memory, so that
    // a lookup by key stays fast however many objects wait to be saved.
    bool indexed = false;
};

struct AttributeDescription {
    std::string name;
    AttributeType type = AttributeType::String;
    bool indexed = false;
};

const char* attributeTypeName(AttributeType type);

} // namespace data
