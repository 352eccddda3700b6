/*
 * Pins down how a Value converts between types, compares, copies and is looked into, and how
 * Dictionary keeps its order. Conversions do not fail: text is read from its start, numbers out of
 * range stop at the limit, and types with no sensible reading give false, 0 or an empty string.
 * Lookups follow the same idea and give null where there is nothing. Most conversion tests are
 * tables that print the value's description on failure.
 */
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using foundation::Array;
using foundation::Dictionary;
using foundation::Value;

namespace {

// The limits at which integer readings stop.
constexpr int64_t Int64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t Int64Min = std::numeric_limits<int64_t>::min();

} // namespace

// Truth of a reply value: the plugin sends flags as Booleans, numbers or strings.
TEST(ValueTruth, ReadsBooleansNumbersAndStringsLikeThePlatform)
{
    struct Case {
        Value value;
        bool expected;
    };
    // In text, leading white space, one sign and zeros are skipped, and the next character
    // decides: a digit from 1 to 9, or Y or T in either case, means true. So "007" is true and
    // "00" is false. "0.5" is false because reading stops at the point, while the real 0.5 is
    // true. A full array or dictionary is still false.
    const Case cases[] = {
        {true, true}, {false, false},
        {1, true}, {0, false}, {-3, true}, {0.0, false}, {0.5, true},
        {"1", true}, {"0", false}, {"00", false}, {"007", true}, {"-1", true}, {"+0", false},
        {"yes", true}, {"Yes", true}, {"true", true}, {"T", true}, {"  T", true}, {"\t\n y", true},
        {"no", false}, {"false", false}, {"NO", false}, {"", false}, {"   ", false},
        {"x1", false}, {"-", false}, {"- 1", false}, {"0009", true}, {"0.5", false},
        {Value(), false}, {Array{1}, false}, {Dictionary{{"a", 1}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.boolValue(), c.expected) << c.value.description();
}

TEST(ValueNumbers, ReadsIntegersFromStringsWithSignAndSaturation)
{
    struct Case {
        Value value;
        int64_t expected;
    };
    // Reading stops at the first character that is not a digit: "12abc" gives 12, "0x10" gives 0
    // and "3.9" gives 3. A sign must touch its digits. Reals are cut towards zero, so -3.99 gives
    // -3. Those out of range must be clamped and NaN turned into 0 before the cast, because C++
    // leaves such casts undefined.
    const Case cases[] = {
        {"42", 42}, {"  -17", -17}, {"+8", 8}, {"12abc", 12}, {"007", 7},
        {"abc", 0}, {"", 0}, {"- 5", 0}, {"0x10", 0}, {"3.9", 3},
        {"9223372036854775807", Int64Max},
        {"9223372036854775808", Int64Max},
        {"99999999999999999999999", Int64Max},
        {"-9223372036854775808", Int64Min},
        {"-99999999999999999999999", Int64Min},
        {true, 1}, {false, 0},
        {3.99, 3}, {-3.99, -3}, {1e300, Int64Max}, {-1e300, Int64Min},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {Value(), 0}, {Array{5}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.integerValue(), c.expected) << c.value.description();
}

TEST(ValueNumbers, NarrowAndUnsignedReadingsSaturateAndNeverWrap)
{
    EXPECT_EQ(Value("99999999999").intValue(), std::numeric_limits<int>::max());
    EXPECT_EQ(Value(int64_t(-99999999999)).intValue(), std::numeric_limits<int>::min());
    // A negative number reads as 0; a plain cast of -1 would give the largest unsigned value
    // instead.
    EXPECT_EQ(Value(-1).unsignedIntegerValue(), 0u);
    EXPECT_EQ(Value("-5").unsignedIntegerValue(), 0u);
    EXPECT_EQ(Value(-2.5).unsignedIntegerValue(), 0u);
    // This text lies beyond the signed range, so it cannot be read by way of integerValue(), which
    // would stop at Int64Max.
    EXPECT_EQ(Value("18446744073709551615").unsignedIntegerValue(), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(Value(uint32_t(4000000000u)).unsignedIntegerValue(), 4000000000u);
    EXPECT_EQ(Value(size_t(7)).integerValue(), 7);
    EXPECT_EQ(Value(std::numeric_limits<uint64_t>::max()).integerValue(), Int64Max);
}

TEST(ValueNumbers, ReadsRealsFromTheStartOfStrings)
{
    struct Case {
        Value value;
        double expected;
    };
    // The longest numeric start counts: "  -0.5kg" gives -0.5, and "1e3" is read with its
    // exponent. Text without one gives 0.
    const Case cases[] = {
        {"3.25", 3.25}, {"  -0.5kg", -0.5}, {"1e3", 1000}, {"+2", 2}, {".5", 0.5},
        {"abc", 0}, {"", 0}, {true, 1}, {7, 7}, {Value(), 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.value.doubleValue(), c.expected) << c.value.description();
    EXPECT_FLOAT_EQ(Value("0.1").floatValue(), 0.1f);
}

TEST(ValueStrings, WritesNumbersOutAndGivesNothingForOtherTypes)
{
    struct Case {
        Value value;
        const char* expected;
    };
    // Reals are written briefly: 1.0 loses its point and 0.1 shows no rounding digits. Booleans
    // become "1" and "0", not words.
    const Case cases[] = {
        {"text", "text"}, {42, "42"}, {-7, "-7"}, {Int64Min, "-9223372036854775808"},
        {1.0, "1"}, {0.1, "0.1"}, {2.5, "2.5"}, {-0.25, "-0.25"}, {1e20, "1e+20"},
        {true, "1"}, {false, "0"},
        {Value(), ""}, {Array{1}, ""}, {foundation::Data{1, 2}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.stringValue(), c.expected) << c.value.description();
    // string() gives the stored text itself and converts nothing, so a number yields a null
    // pointer where stringValue() gives "42".
    EXPECT_EQ(Value(42).string(), nullptr);
    EXPECT_EQ(*Value("a").string(), "a");
}

TEST(ValueTypes, TellsTheTypeOfEveryKind)
{
    EXPECT_TRUE(Value().isNull());
    EXPECT_TRUE(Value(nullptr).isNull());
    // A null C string becomes a null value, not an empty string. The cast picks the const char*
    // constructor over the nullptr one.
    EXPECT_TRUE(Value(static_cast<const char*>(nullptr)).isNull());
    // Booleans count as numbers as well, so code that has to tell them apart must ask isBoolean()
    // first.
    EXPECT_TRUE(Value(true).isBoolean() && Value(true).isNumber());
    EXPECT_TRUE(Value(int64_t(1)).isInteger() && Value(1).isNumber());
    EXPECT_TRUE(Value(1.5).isReal() && Value(1.5).isNumber());
    EXPECT_TRUE(Value(std::string("s")).isString() && !Value("s").isNumber());
    EXPECT_TRUE(Value(foundation::Data{}).isData());
    EXPECT_TRUE(Value(foundation::Date::fromTimeIntervalSince1970(5)).isDate());
    EXPECT_TRUE(Value(Array{}).isArray());
    EXPECT_TRUE(Value(Dictionary{}).isDictionary());
}

TEST(ValueAccess, MissingKeysBadIndexesAndWrongTypesGiveNull)
{
    // A chain of lookups may run past a missing step: the null it gives can be indexed again or
    // read as a number. Asking a value for the wrong container gives an empty one.
    Value reply(Dictionary{{"posts", Array{Dictionary{{"id", 12}}}}, {"count", 1}});
    EXPECT_EQ(reply["posts"][0]["id"].integerValue(), 12);
    EXPECT_TRUE(reply["missing"].isNull());
    EXPECT_TRUE(reply["posts"][5].isNull());
    EXPECT_TRUE(reply["count"]["id"].isNull());
    EXPECT_TRUE(reply["count"][0].isNull());
    EXPECT_TRUE(reply["count"].array().empty());
    EXPECT_TRUE(reply["posts"].dictionary().empty());
    // Write access is different: it returns a null pointer for another type, so the caller must
    // check before using it.
    EXPECT_EQ(Value(3).mutableArray(), nullptr);
    EXPECT_EQ(Value(3).mutableDictionary(), nullptr);
}

TEST(ValueAccess, CopiesDoNotSeeLaterChangesOfTheOriginal)
{
    Value original(Dictionary{{"a", 1}});
    Value copy = original;
    // Changing the original through its pointer must not reach the copy, whether or not the two
    // share storage until then.
    original.mutableDictionary()->set("b", 2);
    EXPECT_FALSE(copy.dictionary().contains("b"));
    EXPECT_TRUE(original.dictionary().contains("b"));

    Value list(Array{1, 2});
    Value listCopy = list;
    list.mutableArray()->push_back(3);
    EXPECT_EQ(listCopy.array().size(), 2u);
    EXPECT_EQ(list.array().size(), 3u);
}

TEST(ValueEquality, ComparesTypeAndContentAndIgnoresKeyOrder)
{
    EXPECT_EQ(Value(Dictionary{{"a", 1}, {"b", "x"}}), Value(Dictionary{{"b", "x"}, {"a", 1}}));
    EXPECT_NE(Value(Dictionary{{"a", 1}}), Value(Dictionary{{"a", 2}}));
    EXPECT_NE(Value(Dictionary{{"a", 1}}), Value(Dictionary{{"a", 1}, {"b", 1}}));
    // Equality does not convert: 1, 1.0, true and "1" are four different values, although their
    // integer readings agree.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value("1"), Value(1));
    // Order matters in arrays, unlike the order of keys in dictionaries.
    EXPECT_EQ(Value(Array{1, "a"}), Value(Array{1, "a"}));
    EXPECT_NE(Value(Array{1, "a"}), Value(Array{"a", 1}));
    EXPECT_EQ(Value(), Value(nullptr));
}

TEST(Dictionary, KeepsInsertionOrderAndPlaceOfReplacedKeys)
{
    Dictionary dictionary{{"z", 1}, {"a", 2}, {"m", 3}};
    // Setting an existing key replaces its value in place, while a new key goes to the end: z, a,
    // m and then b.
    dictionary.set("a", 20);
    dictionary.set("b", 4);
    EXPECT_EQ(dictionary.keys(), (std::vector<std::string>{"z", "a", "m", "b"}));
    EXPECT_EQ(dictionary.find("a")->integerValue(), 20);
    EXPECT_TRUE(dictionary.remove("z"));
    // The second removal finds nothing and says so.
    EXPECT_FALSE(dictionary.remove("z"));
    EXPECT_EQ(dictionary.keys(), (std::vector<std::string>{"a", "m", "b"}));
    EXPECT_EQ(dictionary.find("z"), nullptr);
}

// Large dictionaries switch to a hash index; lookups must stay right across removals.
TEST(Dictionary, FindsEveryKeyOfALargeDictionaryAfterRemovals)
{
    Dictionary dictionary;
    for (int i = 0; i < 100; ++i)
        dictionary.set("key" + std::to_string(i), i);
    // Removes 0, 3, 6 and so on up to 99, which is 34 keys spread over the whole order. An index
    // that remembers positions would go stale if it were not updated.
    for (int i = 0; i < 100; i += 3)
        EXPECT_TRUE(dictionary.remove("key" + std::to_string(i)));
    // Replaces a key after the removals. If the lookup missed it, a second entry would be added
    // and the final size would be 67.
    dictionary.set("key1", -1);
    for (int i = 0; i < 100; ++i) {
        const Value* value = dictionary.find("key" + std::to_string(i));
        if (i % 3 == 0) {
            EXPECT_EQ(value, nullptr) << i;
        } else {
            ASSERT_NE(value, nullptr) << i;
            EXPECT_EQ(value->integerValue(), i == 1 ? -1 : i);
        }
    }
    // With key0 gone, key1 is first, and its replacement did not move it. 100 less 34 leaves 66.
    EXPECT_EQ(dictionary.entries().front().first, "key1");
    EXPECT_EQ(dictionary.size(), 66u);
}
