/*
 * Converts between property lists and `Value` trees through libplist. Reading checks the size and
 * the limits of the detected format before the library parses anything, then copies the node tree
 * into a `Value`; writing builds a node tree and prints it as XML. Both recursions count depth
 * from 0 at the root and refuse nodes beyond `MaxDepth`. They treat failure differently: reading
 * gives up the whole list when one node cannot be converted, while writing leaves out an element
 * that yields no node.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyListLimits.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace foundation {

namespace {

// Property-list dates count from 2001-01-01 00:00:00 UTC.
constexpr double ReferenceDateSince1970 = 978307200;
using propertylist_limits::MaxDepth;

// Owns the root of a tree. Freeing a root frees its descendants, so nodes fetched from a container
// are borrowed and must not be wrapped. A null root is allowed, as plist_free ignores it.
struct PlistNode {
    plist_t node = nullptr;
    explicit PlistNode(plist_t owned) : node(owned) {}
    ~PlistNode() { plist_free(node); }
    PlistNode(const PlistNode&) = delete;
    PlistNode& operator=(const PlistNode&) = delete;
};

std::optional<Value> toValue(plist_t node, int depth);

std::optional<Value> arrayToValue(plist_t node, int depth)
{
    Array elements;
    uint32_t count = plist_array_get_size(node);
    elements.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        auto element = toValue(plist_array_get_item(node, i), depth + 1);
        if (!element)
            return std::nullopt;
        elements.push_back(std::move(*element));
    }
    return Value(std::move(elements));
}

std::optional<Value> dictionaryToValue(plist_t node, int depth)
{
    Dictionary entries;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    if (!iterator)
        return std::nullopt;
    // A failure is noted here instead of returning from the loop, so that the iterator is freed on
    // either way out.
    bool complete = true;
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iterator, &key, &item);
        // A null item marks the end of the dictionary.
        if (!item) {
            std::free(key);
            break;
        }
        auto element = toValue(item, depth + 1);
        if (element && key)
            entries.set(key, std::move(*element));
        // The library allocates a copy of the key for each step; it is freed before the failure
        // check so that both paths release it.
        std::free(key);
        if (!element) {
            complete = false;
            break;
        }
    }
    std::free(iterator);
    if (!complete)
        return std::nullopt;
    return Value(std::move(entries));
}

std::optional<Value> toValue(plist_t node, int depth)
{
    // A null node covers a parse that produced no tree as well as a missing array item.
    if (!node || depth > MaxDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return Value(flag != 0);
    }
    case PLIST_UINT: {
        // The library keeps signed integers in two's complement in this field.
        uint64_t bits = 0;
        plist_get_uint_val(node, &bits);
        return Value(int64_t(bits));
    }
    case PLIST_UID: {
        uint64_t uid = 0;
        plist_get_uid_val(node, &uid);
        return Value(uid);
    }
    case PLIST_REAL: {
        double real = 0;
        plist_get_real_val(node, &real);
        return Value(real);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        // This pointer belongs to the node and is not freed, unlike the copy that
        // plist_get_key_val makes below.
        const char* text = plist_get_string_ptr(node, &length);
        return Value(text ? std::string(text, size_t(length)) : std::string());
    }
    case PLIST_KEY: {
        char* key = nullptr;
        plist_get_key_val(node, &key);
        Value result(key ? std::string(key) : std::string());
        std::free(key);
        return result;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        // No bytes reads as empty data, not as a failure.
        if (!bytes)
            return Value(Data());
        auto* begin = reinterpret_cast<const uint8_t*>(bytes);
        return Value(Data(begin, begin + length));
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return Value(Date::fromTimeIntervalSince1970(ReferenceDateSince1970 + seconds + microseconds / 1e6));
    }
    case PLIST_ARRAY: return arrayToValue(node, depth);
    case PLIST_DICT: return dictionaryToValue(node, depth);
    // A node type without a counterpart here makes the whole read return nothing.
    default: return std::nullopt;
    }
}

plist_t toNode(const Value& value, int depth);

plist_t dateNode(Date date)
{
    double sinceReference = date.timeIntervalSince1970() - ReferenceDateSince1970;
    // NaN would pass both range comparisons below, and converting it to an integer is undefined;
    // it becomes the reference date instead.
    if (std::isnan(sinceReference))
        sinceReference = 0;
    // Rounding down keeps the microseconds from being negative before 2001: -0.25 becomes -1
    // second and 750000 microseconds.
    double whole = std::floor(sinceReference);
    double micro = std::round((sinceReference - whole) * 1e6);
    // Rounding can reach a full second: 4.9999999 gives 4 seconds and 1000000 microseconds, which
    // is carried to 5 and 0.
    if (micro >= 1e6) {
        whole += 1;
        micro = 0;
    }
    // The format holds 32-bit seconds; later or earlier instants keep the nearest one.
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    // Infinite dates end here too. Their `micro` is NaN from subtracting infinity from itself, so
    // it has to be reset along with the seconds.
    if (whole < lowest || whole > highest) {
        whole = whole < lowest ? lowest : highest;
        micro = 0;
    }
    return plist_new_date(int32_t(whole), int32_t(micro));
}

// The caller owns the returned node until it is put into a container. Null means that the value
// has no node: it is a null or lies too deep.
plist_t toNode(const Value& value, int depth)
{
    if (depth > MaxDepth)
        return nullptr;
    switch (value.type()) {
    case Value::Type::Null: return nullptr;
    case Value::Type::Boolean: return plist_new_bool(value.boolValue() ? 1 : 0);
    // Negative integers go in as two's complement, the form that `toValue` casts back: -1 is
    // stored with all 64 bits set.
    case Value::Type::Integer: return plist_new_uint(uint64_t(value.integerValue()));
    case Value::Type::Real: return plist_new_real(value.doubleValue());
    case Value::Type::String: return plist_new_string(value.string()->c_str());
    case Value::Type::Data: {
        const Data& bytes = *value.data();
        return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    case Value::Type::Date: return dateNode(*value.date());
    case Value::Type::Array: {
        plist_t array = plist_new_array();
        for (const auto& element : value.array()) {
            // The array takes ownership of the item. Elements without a node are skipped and later
            // ones move up, so 1, null, 2 is written as two elements.
            if (plist_t item = toNode(element, depth + 1))
                plist_array_append_item(array, item);
        }
        return array;
    }
    case Value::Type::Dictionary: {
        plist_t dictionary = plist_new_dict();
        for (const auto& [key, element] : value.dictionary().entries()) {
            // A key whose value has no node is left out, and the dictionary owns the nodes it is
            // given.
            if (plist_t item = toNode(element, depth + 1))
                plist_dict_set_item(dictionary, key.c_str(), item);
        }
        return dictionary;
    }
    }
    return nullptr;
}

} // namespace

std::optional<Value> PropertyList::read(std::string_view bytes)
{
    // The library takes 32-bit lengths; a larger size would be cut by the conversion below.
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    auto length = uint32_t(bytes.size());
    plist_t root = nullptr;
    if (plist_is_binary(bytes.data(), length)) {
        if (!propertylist_limits::binaryWithinLimits(bytes))
            return std::nullopt;
        plist_from_bin(bytes.data(), length, &root);
    } else {
        if (!propertylist_limits::xmlWithinLimits(bytes))
            return std::nullopt;
        plist_from_xml(bytes.data(), length, &root);
    }
    // Takes over the tree right after parsing, so it is freed once `toValue` has copied the values
    // out, also when the conversion fails.
    PlistNode owner(root);
    return toValue(root, 0);
}

std::optional<Value> PropertyList::readFile(const std::filesystem::path& path)
{
    auto bytes = files::read(path);
    if (!bytes)
        return std::nullopt;
    return read(*bytes);
}

std::string PropertyList::writeXML(const Value& value)
{
    PlistNode root(toNode(value, 0));
    // Reached when the top-level value is a null; the caller gets an empty string.
    if (!root.node)
        return {};
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.node, &xml, &length);
    // The text is copied because its buffer belongs to the library and goes back through
    // plist_to_xml_free.
    std::string result = xml ? std::string(xml, length) : std::string();
    plist_to_xml_free(xml);
    return result;
}

} // namespace foundation
