/*
 * Converts values to an attribute's kind, orders them and hashes them. Comparison first puts each
 * value in a family, and only values of one family are compared by content: numbers as integers or
 * doubles, text and data as raw bytes. Conversion has three outcomes that callers must keep apart:
 * a value, a null value, and nullopt for no reading. Equality builds on the same comparison but
 * also demands the same type, which keeps it in step with the hash.
 */
#include "platform/data/ValueSemantics.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>

namespace data {

using foundation::Value;

namespace {

// The order of the enumerators is the sort order across families, since compareValues compares
// them with <; moving one changes how mixed values sort.
enum class Family { Null, Number, Text, Data, Other };

Family familyOf(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null:
        return Family::Null;
    case Value::Type::Boolean:
    case Value::Type::Integer:
    case Value::Type::Real:
    case Value::Type::Date:
        return Family::Number;
    case Value::Type::String:
        return Family::Text;
    case Value::Type::Data:
        return Family::Data;
    default:
        return Family::Other;
    }
}

bool isIntegral(const Value& value)
{
    return value.isInteger() || value.isBoolean();
}

double realOf(const Value& value)
{
    // A date counts as its seconds since 1970, so a date at 60 seconds and the integer 60 compare
    // as equal.
    if (auto date = value.date())
        return date->timeIntervalSince1970();
    return value.doubleValue();
}

int compareNumbers(const Value& a, const Value& b)
{
    // Two integers stay out of double, which cannot tell 9007199254740993 from 9007199254740992. A
    // Boolean counts as an integer here; a real or a date on either side moves both to double.
    if (isIntegral(a) && isIntegral(b)) {
        auto x = a.integerValue();
        auto y = b.integerValue();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    auto x = realOf(a);
    auto y = realOf(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int compareBytes(const void* a, size_t aSize, const void* b, size_t bSize)
{
    auto common = std::min(aSize, bSize);
    // An empty buffer may come with a null pointer, which memcmp must not get even for zero bytes.
    if (common > 0) {
        if (int result = std::memcmp(a, b, common))
            return result < 0 ? -1 : 1;
    }
    // When the common bytes match, the shorter side sorts first: "ab" against "abc" compares two
    // bytes, finds no difference and gives -1.
    return aSize < bSize ? -1 : (aSize > bSize ? 1 : 0);
}

// SQLite stores neither NaN nor infinities faithfully in every path; NaN becomes NULL.
std::optional<Value> realValue(double real)
{
    if (std::isnan(real))
        return Value();
    return Value(real);
}

} // namespace

std::optional<Value> coerceValue(Value value, AttributeType type)
{
    if (value.isNull())
        return Value();
    bool number = value.isNumber();
    switch (type) {
    case AttributeType::String:
        if (value.isString())
            return value;
        if (number)
            return Value(value.stringValue());
        return std::nullopt;
    case AttributeType::Integer:
        if (value.isInteger())
            return value;
        if (number || value.isString())
            return Value(value.integerValue());
        return std::nullopt;
    case AttributeType::Boolean:
        if (value.isBoolean())
            return value;
        if (number || value.isString())
            return Value(value.boolValue());
        return std::nullopt;
    case AttributeType::Real:
        // A value that is already real gets no early return, because a NaN has to pass through
        // realValue to become null.
        if (number || value.isString())
            return realValue(value.doubleValue());
        return std::nullopt;
    case AttributeType::Date:
        if (value.isDate()) {
            if (std::isnan(value.date()->timeIntervalSince1970()))
                return Value();
            return value;
        }
        return std::nullopt;
    case AttributeType::Data:
        if (value.isData())
            return value;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Value> coerceConstant(const Value& value, AttributeType type)
{
    if (type == AttributeType::Integer && value.isReal()) {
        double real = value.doubleValue();
        if (std::isnan(real))
            return Value();
        // The bound lies just below 2^63 (about 9.223e18), so the cast to int64_t cannot overflow.
        // 3.0 becomes the integer 3, while 2.5, 1e19 and infinity stay real.
        constexpr double limit = 9.2e18;
        if (real == std::trunc(real) && std::fabs(real) < limit)
            return Value(int64_t(real));
        return value;
    }
    return coerceValue(value, type);
}

const char* valueTypeName(Value::Type type)
{
    switch (type) {
    case Value::Type::Null:
        return "null";
    case Value::Type::Boolean:
        return "Boolean";
    case Value::Type::Integer:
        return "integer";
    case Value::Type::Real:
        return "real";
    case Value::Type::String:
        return "string";
    case Value::Type::Data:
        return "data";
    case Value::Type::Date:
        return "date";
    case Value::Type::Array:
        return "array";
    case Value::Type::Dictionary:
        return "dictionary";
    }
    return "unknown";
}

int compareValues(const Value& a, const Value& b)
{
    auto familyA = familyOf(a);
    auto familyB = familyOf(b);
    if (familyA != familyB)
        return familyA < familyB ? -1 : 1;
    switch (familyA) {
    case Family::Number:
        return compareNumbers(a, b);
    case Family::Text: {
        const auto& x = *a.string();
        const auto& y = *b.string();
        return compareBytes(x.data(), x.size(), y.data(), y.size());
    }
    case Family::Data: {
        const auto& x = *a.data();
        const auto& y = *b.data();
        return compareBytes(x.data(), x.size(), y.data(), y.size());
    }
    // Two nulls tie, and so do two values of the Other family whatever they contain; ValueHash
    // gives them all 0 to match.
    default:
        return 0;
    }
}

size_t ValueHash::operator()(const Value& value) const
{
    switch (value.type()) {
    case Value::Type::Boolean:
    case Value::Type::Integer:
        return std::hash<int64_t>()(value.integerValue());
    case Value::Type::Real:
    case Value::Type::Date:
        return std::hash<double>()(realOf(value));
    case Value::Type::String:
        return std::hash<std::string_view>()(*value.string());
    case Value::Type::Data: {
        const auto& bytes = *value.data();
        return std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    default:
        return 0;
    }
}

bool ValueEqual::operator()(const Value& a, const Value& b) const
{
    // Integer 1 and real 1.0 tie in compareValues but are hashed by different functions, so
    // without the type check equal keys could have different hashes.
    return a.type() == b.type() && compareValues(a, b) == 0;
}

} // namespace data
