/*
 * Checks parseJSON and writeJSON against the Value type: which type each text becomes, which texts
 * are refused, and how values are written. A failed call gives an empty result and fills the
 * optional Error passed to it, whose code the tests compare. The nesting limit is an argument of
 * each parse, so the tests choose it themselves.
 */
#include "platform/foundation/JSON.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using foundation::Array;
using foundation::Dictionary;
using foundation::JSONErrorCode;
using foundation::Value;

namespace {

// Parses text that is expected to fail and returns the error's code, or 0 if the parser set no
// error. The EXPECT checks do not end the test, so the caller's own comparison still runs.
int errorCodeOf(std::string_view text, size_t maxDepth = 32)
{
    std::optional<foundation::Error> error;
    auto value = foundation::parseJSON(text, maxDepth, &error);
    EXPECT_FALSE(value) << text;
    if (!error)
        return 0;
    EXPECT_EQ(error->domain(), foundation::JSONErrorDomain);
    EXPECT_FALSE(error->localizedDescription().empty());
    return error->code();
}

std::string nested(size_t depth)
{
    // A depth of 2 gives "[[]]".
    return std::string(depth, '[') + std::string(depth, ']');
}

} // namespace

TEST(JSONReading, GivesEachJSONTypeItsValueType)
{
    struct Case { const char* text; Value expected; Value::Type type; };
    // The spelling and the size of a number decide its type: 12 is an Integer, 12.0 and 1e2 are
    // Real, and 18446744073709551615 does not fit in int64_t, so it becomes Real too.
    const Case cases[] = {
        {"null", Value(), Value::Type::Null},
        {"true", Value(true), Value::Type::Boolean},
        {"12", Value(12), Value::Type::Integer},
        {"-7", Value(-7), Value::Type::Integer},
        {"9223372036854775807", Value(std::numeric_limits<int64_t>::max()), Value::Type::Integer},
        {"18446744073709551615", Value(18446744073709551615.0), Value::Type::Real},
        {"1.5", Value(1.5), Value::Type::Real},
        {"12.0", Value(12.0), Value::Type::Real},
        {"1e2", Value(100.0), Value::Type::Real},
        {"\"caff\\u00e8 \\\"x\\\"\"", Value("caff\xc3\xa8 \"x\""), Value::Type::String},
        {"\"\xe2\x82\xac\"", Value("\xe2\x82\xac"), Value::Type::String},
        {" [1, \"a\", null] ", Value(Array{1, "a", Value()}), Value::Type::Array},
        {"\xef\xbb\xbf{}", Value(Dictionary()), Value::Type::Dictionary},
    };
    for (const auto& c : cases) {
        auto value = foundation::parseJSON(c.text, 32);
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(value->type(), c.type) << c.text;
        EXPECT_EQ(*value, c.expected) << c.text << " gave " << value->description();
    }
}

TEST(JSONReading, KeepsKeysInOrderAndTheLastValueOfARepeatedKey)
{
    auto value = foundation::parseJSON(R"({"b": 1, "a": {"z": [true]}, "b": 2})", 32);
    ASSERT_TRUE(value);
    const auto& dictionary = value->dictionary();
    EXPECT_EQ(dictionary.keys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ((*value)["b"], Value(2));
    EXPECT_EQ((*value)["a"]["z"][0], Value(true));
}

TEST(JSONReading, RejectsTextThatIsNotOneJSONValueInUTF8)
{
    const char* texts[] = {
        "", "   ", "{", "[1,]", "{\"a\" 1}", "{\"a\":1} x", "nul", "'a'", "[1] [2]",
        "\xff", "\"\xc3\x28\"", "\"\xed\xa0\x80\"", "<html>500</html>", "\"a\x01\"",
    };
    for (const char* text : texts)
        EXPECT_EQ(errorCodeOf(text), int(JSONErrorCode::Syntax)) << text;
}

TEST(JSONReading, LimitsNestingWithoutExhaustingTheStack)
{
    EXPECT_TRUE(foundation::parseJSON(nested(32), 32));
    // An object, an object and an array make three levels: a limit of 3 is just enough, and the
    // limit of 2 further down is not.
    EXPECT_TRUE(foundation::parseJSON(R"({"a": {"b": [1]}})", 3));
    EXPECT_EQ(errorCodeOf(nested(33), 32), int(JSONErrorCode::NestingTooDeep));
    EXPECT_EQ(errorCodeOf(R"({"a": {"b": [1]}})", 2), int(JSONErrorCode::NestingTooDeep));
    // These brackets are never closed, yet the expected code is the nesting one, so the limit has
    // to be applied on the way down, before the end of the text is reached.
    EXPECT_EQ(errorCodeOf(std::string(1'000'000, '['), 32), int(JSONErrorCode::NestingTooDeep));
}

TEST(JSONWriting, WritesCompactJSONInDictionaryOrderThatReadsBack)
{
    Value value(Dictionary{
        {"z", Value(Array{1, 2.5, true, Value()})},
        {"a", Value("quote \" slash \\ line\n \xc3\xa8")},
        {"m", Value(Dictionary{{"k", Value(-3)}})},
    });
    auto text = foundation::writeJSON(value);
    ASSERT_TRUE(text);
    // The raw literal is interrupted so that the two bytes of the accented letter are real bytes,
    // while the \n inside it stays a backslash and an n.
    EXPECT_EQ(*text, R"({"z":[1,2.5,true,null],"a":"quote \" slash \\ line\n )" "\xc3\xa8" R"(","m":{"k":-3}})");
    EXPECT_EQ(foundation::parseJSON(*text, 32), value);
}

TEST(JSONWriting, RefusesValuesThatJSONCannotHold)
{
    const Value values[] = {
        Value(foundation::Data{1, 2}),
        Value(foundation::Date::fromTimeIntervalSince1970(0)),
        Value(Array{Value(std::numeric_limits<double>::quiet_NaN())}),
        Value(Dictionary{{"inf", Value(std::numeric_limits<double>::infinity())}}),
    };
    for (const auto& value : values) {
        // A fresh error for each value, so that one left by an earlier value cannot satisfy the
        // check.
        std::optional<foundation::Error> error;
        EXPECT_FALSE(foundation::writeJSON(value, &error)) << value.description();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), int(JSONErrorCode::NotRepresentable));
    }
}

TEST(JSONWriting, ReplacesBytesThatAreNotUTF8)
{
    // The literal is split because "\xffb" would be read as one hexadecimal escape.
    EXPECT_EQ(foundation::writeJSON(Value("a\xff" "b")), "\"a\xef\xbf\xbd" "b\"");
}
