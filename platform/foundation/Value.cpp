/*
 * Implements a variant-based value: how it is converted to numbers and text, shared, compared and
 * printed. The readings test the stored alternative in turn and hand strings to small parsers,
 * which share one routine for leading whitespace and sign, except for reals, which go to the C
 * library. Arrays and dictionaries sit behind shared pointers, so copying a value is cheap, and
 * the mutable accessors detach a shared container before giving it out. Reads of a wrong type, a
 * missing key or a bad index fall back to static empty objects, which is why they can return
 * references.
 */
#include "platform/foundation/Value.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace foundation {

namespace {

// Readings of strings, as phones do them.

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The position after leading whitespace and, when present, the sign.
struct SignedStart {
    size_t position = 0;
    bool negative = false;
};

SignedStart skipSpaceAndSign(std::string_view text)
{
    SignedStart start;
    while (start.position < text.size() && isSpace(text[start.position]))
        ++start.position;
    // At most one sign is taken: for "--5" the position stops at the second "-", where no digit
    // follows, so the integer readings give 0.
    if (start.position < text.size() && (text[start.position] == '+' || text[start.position] == '-')) {
        start.negative = text[start.position] == '-';
        ++start.position;
    }
    return start;
}

bool stringTruth(std::string_view text)
{
    size_t at = skipSpaceAndSign(text).position;
    // Zeros are skipped so that the first other character decides: " -007" stops at "7" and is
    // true, while "000", "0.5" and an empty text are false.
    while (at < text.size() && text[at] == '0')
        ++at;
    if (at == text.size())
        return false;
    char c = text[at];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// The leading decimal digits as sign and magnitude, the magnitude saturated at the
// largest unsigned value.
struct Magnitude {
    uint64_t value = 0;
    bool negative = false;
};

Magnitude leadingInteger(std::string_view text)
{
    auto start = skipSpaceAndSign(text);
    Magnitude result;
    result.negative = start.negative;
    constexpr uint64_t largest = std::numeric_limits<uint64_t>::max();
    for (size_t at = start.position; at < text.size() && isDigit(text[at]); ++at) {
        uint64_t digit = uint64_t(text[at] - '0');
        // Tested before multiplying, since unsigned arithmetic would wrap silently. With
        // 1844674407370955161 read so far, a next digit 5 still fits exactly, while 6 makes the
        // bound one smaller and saturates.
        if (result.value > (largest - digit) / 10) {
            result.value = largest;
            break;
        }
        result.value = result.value * 10 + digit;
    }
    return result;
}

int64_t signedFromMagnitude(Magnitude magnitude)
{
    constexpr auto largest = uint64_t(std::numeric_limits<int64_t>::max());
    if (!magnitude.negative)
        return magnitude.value > largest ? int64_t(largest) : int64_t(magnitude.value);
    // The magnitude 2^63 is one past the largest signed value, yet its negative is exactly the
    // minimum, so it is answered here rather than by negating a number that int64_t cannot hold.
    if (magnitude.value > largest)
        return std::numeric_limits<int64_t>::min();
    return -int64_t(magnitude.value);
}

// strtod of the text's prefix, always with "." as the decimal point whatever the
// process's locale says.
double leadingReal(const std::string& text)
{
    // Made once, on the first call, and kept for the life of the process; later calls from any
    // thread share it.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    if (!cLocale)
        return 0;
    return strtod_l(text.c_str(), nullptr, cLocale);
}

int64_t truncatedReal(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; everything at or past it saturates.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<int64_t>::max();
    if (value <= -limit)
        return std::numeric_limits<int64_t>::min();
    return int64_t(value);
}

uint64_t truncatedUnsignedReal(double value)
{
    if (std::isnan(value) || value <= 0)
        return 0;
    // 2^64, the first double past the range; the largest uint64_t itself has no exact double, so
    // the comparison uses this power of two.
    constexpr double limit = 18446744073709551616.0;
    if (value >= limit)
        return std::numeric_limits<uint64_t>::max();
    return uint64_t(value);
}

std::string realString(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    // The shortest text that reads back as the same number: 1.0 is "1", 0.1 is "0.1".
    return fmt::format("{}", value);
}

std::string quoted(const std::string& text)
{
    std::string result = "\"";
    for (char c : text) {
        switch (c) {
        case '"': result += "\\\""; break;
        case '\\': result += "\\\\"; break;
        case '\n': result += "\\n"; break;
        case '\t': result += "\\t"; break;
        case '\r': result += "\\r"; break;
        default:
            // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
            // negative and be escaped as control characters. As it is they pass through unchanged,
            // and only a byte such as 0x01 becomes \x01.
            if (uint8_t(c) < 0x20)
                result += fmt::format("\\x{:02x}", uint8_t(c));
            else
                result += c;
        }
    }
    return result + "\"";
}

// Function statics, so that values built during static initialisation find them.
const Array& emptyArray()
{
    static const Array instance;
    return instance;
}

const Dictionary& emptyDictionary()
{
    static const Dictionary instance;
    return instance;
}

} // namespace

Value::Value(const char* value)
{
    // A null pointer leaves the storage at its first alternative, the null value; building a
    // std::string from it would be undefined.
    if (value)
        _storage = std::string(value);
}

Value::Value(Array value) : _storage(std::make_shared<Array>(std::move(value))) {}
Value::Value(Dictionary value) : _storage(std::make_shared<Dictionary>(std::move(value))) {}
Value::Value(const Value& other) = default;
Value::Value(Value&& other) noexcept = default;
Value& Value::operator=(const Value& other) = default;
Value& Value::operator=(Value&& other) noexcept = default;
Value::~Value() = default;

Value::Type Value::type() const
{
    // The numbers are the positions of the alternatives in Storage, so reordering or inserting one
    // there means changing these cases as well.
    switch (_storage.index()) {
    case 1: return Type::Boolean;
    case 2: return Type::Integer;
    case 3: return Type::Real;
    case 4: return Type::String;
    case 5: return Type::Data;
    case 6: return Type::Date;
    case 7: return Type::Array;
    case 8: return Type::Dictionary;
    default: return Type::Null;
    }
}

bool Value::isNumber() const
{
    auto kind = type();
    return kind == Type::Boolean || kind == Type::Integer || kind == Type::Real;
}

bool Value::boolValue() const
{
    if (auto* flag = std::get_if<bool>(&_storage))
        return *flag;
    if (auto* integer = std::get_if<int64_t>(&_storage))
        return *integer != 0;
    if (auto* real = std::get_if<double>(&_storage))
        return *real != 0;
    if (auto* text = std::get_if<std::string>(&_storage))
        return stringTruth(*text);
    return false;
}

int64_t Value::integerValue() const
{
    if (auto* flag = std::get_if<bool>(&_storage))
        return *flag ? 1 : 0;
    if (auto* integer = std::get_if<int64_t>(&_storage))
        return *integer;
    if (auto* real = std::get_if<double>(&_storage))
        return truncatedReal(*real);
    if (auto* text = std::get_if<std::string>(&_storage))
        return signedFromMagnitude(leadingInteger(*text));
    return 0;
}

int Value::intValue() const
{
    int64_t value = integerValue();
    // Clamped before narrowing, so 3000000000 gives 2147483647 for a 32-bit int instead of
    // wrapping to a negative number.
    return int(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A negative number reads as 0: counts and offsets read this way must never wrap round
// to enormous values.
uint64_t Value::unsignedIntegerValue() const
{
    // Reals and strings are read directly because integerValue() would cap them at 2^63 - 1; the
    // string "18446744073709551615" keeps its full value this way.
    if (auto* real = std::get_if<double>(&_storage))
        return truncatedUnsignedReal(*real);
    if (auto* text = std::get_if<std::string>(&_storage)) {
        auto magnitude = leadingInteger(*text);
        return magnitude.negative ? 0 : magnitude.value;
    }
    int64_t value = integerValue();
    return value < 0 ? 0 : uint64_t(value);
}

double Value::doubleValue() const
{
    if (auto* flag = std::get_if<bool>(&_storage))
        return *flag ? 1 : 0;
    if (auto* integer = std::get_if<int64_t>(&_storage))
        return double(*integer);
    if (auto* real = std::get_if<double>(&_storage))
        return *real;
    if (auto* text = std::get_if<std::string>(&_storage))
        return leadingReal(*text);
    return 0;
}

float Value::floatValue() const { return float(doubleValue()); }

const std::string* Value::string() const { return std::get_if<std::string>(&_storage); }

std::string Value::stringValue() const
{
    if (auto* text = std::get_if<std::string>(&_storage))
        return *text;
    if (auto* flag = std::get_if<bool>(&_storage))
        return *flag ? "1" : "0";
    if (auto* integer = std::get_if<int64_t>(&_storage))
        return std::to_string(*integer);
    if (auto* real = std::get_if<double>(&_storage))
        return realString(*real);
    return {};
}

const Data* Value::data() const { return std::get_if<Data>(&_storage); }
const Date* Value::date() const { return std::get_if<Date>(&_storage); }

const Array& Value::array() const
{
    auto* shared = std::get_if<std::shared_ptr<Array>>(&_storage);
    // A moved-from value still holds the array alternative but with an empty pointer, hence the
    // second test. The reference returned stays good only while this value keeps its container.
    return shared && *shared ? **shared : emptyArray();
}

const Dictionary& Value::dictionary() const
{
    auto* shared = std::get_if<std::shared_ptr<Dictionary>>(&_storage);
    return shared && *shared ? **shared : emptyDictionary();
}

// Gives a container that no other value shares, or nullptr for another type. The copy is one level
// deep: nested containers stay shared until they are themselves changed through a mutable
// accessor. Ask for the pointer again after copying the value, because the copy shares the same
// array and a write through the old pointer would show in both.
Array* Value::mutableArray()
{
    auto* shared = std::get_if<std::shared_ptr<Array>>(&_storage);
    if (!shared)
        return nullptr;
    if (!*shared)
        *shared = std::make_shared<Array>();
    else if (shared->use_count() > 1)
        *shared = std::make_shared<Array>(**shared);
    return shared->get();
}

// Detaches in the same way as mutableArray(), and the same rule about pointers kept across a copy
// applies.
Dictionary* Value::mutableDictionary()
{
    auto* shared = std::get_if<std::shared_ptr<Dictionary>>(&_storage);
    if (!shared)
        return nullptr;
    if (!*shared)
        *shared = std::make_shared<Dictionary>();
    else if (shared->use_count() > 1)
        *shared = std::make_shared<Dictionary>(**shared);
    return shared->get();
}

const Value& Value::operator[](std::string_view key) const
{
    const Value* found = dictionary().find(key);
    // Returning the null value keeps chains going: in value["a"]["b"] with no "a", the second
    // lookup runs on null, finds an empty dictionary and gives null again.
    return found ? *found : null();
}

const Value& Value::operator[](size_t index) const
{
    const auto& elements = array();
    return index < elements.size() ? elements[index] : null();
}

std::string Value::description() const
{
    switch (type()) {
    case Type::Null: return "<null>";
    case Type::Boolean: return boolValue() ? "true" : "false";
    case Type::Integer:
    case Type::Real: return stringValue();
    case Type::String: return quoted(*string());
    case Type::Data: {
        std::string result = "<";
        for (uint8_t byte : *data())
            result += fmt::format("{:02x}", byte);
        return result + ">";
    }
    case Type::Date: return fmt::format("<date {}>", realString(date()->timeIntervalSince1970()));
    case Type::Array: {
        std::string result = "(";
        const char* separator = "";
        // Empty for the first element only, so 1 and 2 print as (1, 2) with no trailing comma.
        for (const auto& element : array()) {
            result += separator + element.description();
            separator = ", ";
        }
        return result + ")";
    }
    case Type::Dictionary: {
        std::string result = "{";
        // Each entry brings its own leading space and semicolon: one entry prints as { "a" = 1; }
        // and an empty dictionary as { }.
        for (const auto& [key, element] : dictionary().entries())
            result += " " + quoted(key) + " = " + element.description() + ";";
        return result + " }";
    }
    }
    return {};
}

bool Value::operator==(const Value& other) const
{
    if (type() != other.type())
        return false;
    switch (type()) {
    // Containers are compared by content here, since comparing the variants would compare the
    // shared pointers and call two equal arrays built separately different.
    case Type::Array: return array() == other.array();
    case Type::Dictionary: return dictionary() == other.dictionary();
    // Reals compare as doubles do, so a NaN is not equal even to itself.
    default: return _storage == other._storage;
    }
}

const Value& Value::null()
{
    static const Value instance;
    return instance;
}

} // namespace foundation
