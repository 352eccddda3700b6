#pragma once

#include "platform/foundation/Date.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace foundation {

using Data = std::vector<uint8_t>;

class Value;

// A dictionary that keeps its keys in insertion order (property lists and JSON replies
// are written and read back in the same order). Setting an existing key keeps its place.
class Dictionary {
public:
    using Entry = std::pair<std::string, Value>;

    Dictionary();
    Dictionary(std::initializer_list<Entry> entries);
    Dictionary(const Dictionary&);
    Dictionary(Dictionary&&) noexcept;
    Dictionary& operator=(const Dictionary&);
    Dictionary& operator=(Dictionary&&) noexcept;
    ~Dictionary();

    size_t size() const;
    bool empty() const;
    bool contains(std::string_view key) const;
    // The value for the key, or nullptr.
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    void set(std::string key, Value value);
    bool remove(std::string_view key);

    const std::vector<Entry>& entries() const;
    std::vector<std::string> keys() const;

    bool operator==(const Dictionary& other) const;

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    // Replies can carry large objects; past this size lookups go through a hash index so
    // that building a dictionary key by key stays linear.
    static constexpr size_t IndexThreshold = 16;

    std::optional<size_t> position(std::string_view key) const;
    void rebuildIndex();

    std::vector<Entry> _entries;
    std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>> _index;
};

using Array = std::vector<Value>;

// A property-list or JSON value: null, Boolean, integer, real, string, data, date, array or
// dictionary. The readings (boolValue, integerValue…) follow phones' rules
// for numbers and strings so that replies read the same.
class Value {
public:
    enum class Type { Null, Boolean, Integer, Real, String, Data, Date, Array, Dictionary };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool value) : _storage(value) {}
    // One constructor per integer type, so that int64_t, size_t and long long all convert
    // without ambiguity. Unsigned numbers past the integer range keep the largest integer.
    Value(int value) : _storage(int64_t(value)) {}
    Value(long value) : _storage(int64_t(value)) {}
    Value(long long value) : _storage(int64_t(value)) {}
    Value(unsigned value) : _storage(int64_t(value)) {}
    Value(unsigned long value) : _storage(clampedInteger(value)) {}
    Value(unsigned long long value) : _storage(clampedInteger(value)) {}
    Value(double value) : _storage(value) {}
    // A null C string is the null value.
    Value(const char* value);
    // Any other pointer would silently become a Boolean.
    template <typename T>
    Value(T*) = delete;
    Value(std::string value) : _storage(std::move(value)) {}
    Value(std::string_view value) : _storage(std::string(value)) {}
    Value(Data value) : _storage(std::move(value)) {}
    Value(Date value) : _storage(value) {}
    Value(Array value);
    Value(Dictionary value);
    // Out of line: g++ 12 warns falsely about uninitialised members when it inlines the
    // variant's copies and moves into callers.
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isBoolean() const { return type() == Type::Boolean; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    // Boolean, integer or real.
    bool isNumber() const;
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    // Truth: a number is true when non-zero; a string when its first significant
    // character (after whitespace and an optional sign or leading zeros) is Y, y, T, t or
    // 1-9. Everything else is false.
    bool boolValue() const;
    // Numbers truncate; strings read leading whitespace, a sign and digits, saturating at
    // the type's limits; anything else is 0.
    int64_t integerValue() const;
    int intValue() const;
    // Negative numbers read as 0, never as a huge count.
    uint64_t unsignedIntegerValue() const;
    // Strings read like strtod of their start (with "." as the decimal point), else 0.
    double doubleValue() const;
    float floatValue() const;

    // The string, or nullptr when this is not a string.
    const std::string* string() const;
    // The string itself, a number written out (integers in decimal, reals in the shortest
    // form that reads back the same: 1.0 gives "1"; Booleans as "1" or "0"), or "" for
    // other types.
    std::string stringValue() const;
    const Data* data() const;
    const Date* date() const;
    // Empty containers when this is not one.
    const Array& array() const;
    const Dictionary& dictionary() const;
    Array* mutableArray();
    Dictionary* mutableDictionary();

    // Member and element access that never fails: a missing key, a bad index or a wrong
    // type gives the null value.
    const Value& operator[](std::string_view key) const;
    const Value& operator[](size_t index) const;

    // A readable rendering for logs and test messages.
    std::string description() const;

    // Same type and same content (so 1, 1.0 and true differ); dictionaries in any order.
    bool operator==(const Value& other) const;

    static const Value& null();

private:
    static int64_t clampedInteger(unsigned long long value)
    {
        constexpr auto largest = uint64_t(std::numeric_limits<int64_t>::max());
        return value > largest ? int64_t(largest) : int64_t(value);
    }

    using Storage = std::variant<std::monostate, bool, int64_t, double, std::string, Data, Date,
        std::shared_ptr<Array>, std::shared_ptr<Dictionary>>;
    // Containers are shared between copies and copied on the first write.
    Storage _storage;
};

} // namespace foundation
