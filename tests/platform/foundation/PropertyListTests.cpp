/*
 * Checks PropertyList reading and writing: XML is written and read back, and a fixed binary list
 * is read and compared value by value. Small builders produce binary and XML documents that are
 * hard to write by hand, with shared references, unusual keys or deep nesting. A document that
 * cannot be accepted gives an empty result, and no partial value.
 */
#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <string>

using foundation::Array;
using foundation::Data;
using foundation::Date;
using foundation::Dictionary;
using foundation::PropertyList;
using foundation::Value;

namespace {

// Written by another implementation of the format, so that the reader is not only
// checked against its own writer: {name: "Reader", count: 42, negative: -7, ratio: 0.25,
// flag: true, when: 2013-01-02 03:04:05 UTC, blob: <00ff>, list: ("a", 1, false),
// nested: {x: "y"}, unicode: "città ☃"}.
const char binaryFixture[] =
    "\x62\x70\x6c\x69\x73\x74\x30\x30\xda\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
    "\x10\x11\x12\x16\x19\x54\x6e\x61\x6d\x65\x55\x63\x6f\x75\x6e\x74\x58\x6e\x65\x67\x61\x74\x69\x76"
    "\x65\x55\x72\x61\x74\x69\x6f\x54\x66\x6c\x61\x67\x54\x77\x68\x65\x6e\x54\x62\x6c\x6f\x62\x54\x6c"
    "\x69\x73\x74\x56\x6e\x65\x73\x74\x65\x64\x57\x75\x6e\x69\x63\x6f\x64\x65\x56\x52\x65\x61\x64\x65"
    "\x72\x10\x2a\x13\xff\xff\xff\xff\xff\xff\xff\xf9\x23\x3f\xd0\x00\x00\x00\x00\x00\x00\x09\x33\x41"
    "\xb6\x93\xdb\x25\x00\x00\x00\x42\x00\xff\xa3\x13\x14\x15\x51\x61\x10\x01\x08\xd1\x17\x18\x51\x78"
    "\x51\x79\x67\x00\x63\x00\x69\x00\x74\x00\x74\x00\xe0\x00\x20\x26\x03\x08\x1d\x22\x28\x31\x37\x3c"
    "\x41\x46\x4b\x52\x5a\x61\x63\x6c\x75\x76\x7f\x82\x86\x88\x8a\x8b\x8e\x90\x92\x00\x00\x00\x00\x00"
    "\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x1a\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\xa1";

// Subtracts the NUL that ends the literal. The length has to come from sizeof because the data
// contains NUL bytes, at which a string length function would stop.
std::string_view binaryBytes() { return std::string_view(binaryFixture, sizeof binaryFixture - 1); }

// A binary list of 40 arrays, each holding the previous one twice: 200 bytes that name
// 2^40 objects once every reference is followed.
std::string doublingBinaryList()
{
    // Object 0 is the string "x" at offset 8, and array i starts at offset 10 + 3 * (i - 1), so
    // array 40 is at 127 and the offset table at 130. Each offset must stay below 256, because it
    // is stored in a single byte.
    std::string body = "bplist00";
    std::vector<size_t> offsets;
    offsets.push_back(body.size());
    body += "\x51x";
    for (int i = 1; i <= 40; ++i) {
        offsets.push_back(body.size());
        // An array of two elements, followed by two one-byte object numbers that both name the
        // object before it.
        body += '\xa2';
        body += char(i - 1);
        body += char(i - 1);
    }
    size_t table = body.size();
    for (size_t offset : offsets)
        body += char(offset);
    // The trailer gives the width of an offset and of an object number, one byte each, then the
    // object count, the top object and the table's position. The last three are eight-byte
    // big-endian numbers, so setting their last byte is enough for values below 256.
    std::string trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = char(offsets.size());
    trailer[23] = char(offsets.size() - 1);
    trailer[31] = char(table);
    return body + trailer;
}

// {"a\0b": 1}, {"ab": 1} with the key in UTF-16, or {"a\0": 1} with it in UTF-16.
std::string binaryDictionaryWithKey(std::string key)
{
    std::string body = "bplist00";
    // A dictionary with one pair, whose key is object 1 and whose value is object 2. It fills
    // offsets 8 to 10, which is why the key starts at 11.
    body += "\xd1\x01\x02";
    body += key;
    body += "\x10\x01";
    size_t keyOffset = 11;
    // The key brings its own marker byte. For the three bytes of a plain "ab" the value is at 14
    // and the table at 16.
    size_t valueOffset = keyOffset + key.size();
    size_t table = body.size();
    body += char(8);
    body += char(keyOffset);
    body += char(valueOffset);
    std::string trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    // Three objects: dictionary, key and value. Byte 23 stays zero, which makes object 0, the
    // dictionary, the top one.
    trailer[15] = 3;
    trailer[31] = char(table);
    return body + trailer;
}

std::string nestedArraysXML(int depth)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i)
        xml += "<array>";
    for (int i = 0; i < depth; ++i)
        xml += "</array>";
    return xml + "</plist>";
}

} // namespace

TEST(PropertyList, WritesXMLThatReadsBackAsTheSameValues)
{
    Value original(Dictionary{
        {"string", "a < b & c > \"d\" città ☃"},
        {"empty", ""},
        {"integer", 42},
        {"negative", -9000000000},
        {"largest", std::numeric_limits<int64_t>::max()},
        {"real", 0.1},
        {"wholeReal", 3.0},
        {"true", true},
        {"false", false},
        {"date", Date::fromTimeIntervalSince1970(1357095845)},
        {"data", Data{0, 1, 0xfe, 0xff}},
        {"array", Array{"x", 1, Array{}, Dictionary{}}},
        {"nested", Dictionary{{"z", 1}, {"a", Dictionary{{"deep", "yes"}}}}},
    });
    auto xml = PropertyList::writeXML(original);
    EXPECT_NE(xml.find("<plist version=\"1.0\">"), std::string::npos);
    auto back = PropertyList::read(xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, original) << back->description();
    // The order of the keys must survive as well: the nested dictionary comes back as z, a and is
    // not sorted.
    EXPECT_EQ(back->dictionary().keys(), original.dictionary().keys());
    EXPECT_EQ(back->dictionary().find("nested")->dictionary().keys(), (std::vector<std::string>{"z", "a"}));
}

TEST(PropertyList, LeavesNullValuesOutOfContainers)
{
    Value withNulls(Dictionary{{"kept", 1}, {"dropped", Value()}, {"list", Array{Value(), "x"}}});
    auto back = PropertyList::read(PropertyList::writeXML(withNulls));
    ASSERT_TRUE(back);
    // A null in an array is left out without a placeholder, so "x" moves from index 1 to index 0.
    // A null at the top leaves nothing to write, hence the empty string below.
    EXPECT_EQ(*back, Value(Dictionary{{"kept", 1}, {"list", Array{"x"}}}));
    EXPECT_EQ(PropertyList::writeXML(Value()), "");
}

TEST(PropertyList, ReadsBinaryListsOfEveryType)
{
    auto value = PropertyList::read(binaryBytes());
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, Value(Dictionary{
        {"name", "Reader"},
        {"count", 42},
        {"negative", -7},
        {"ratio", 0.25},
        {"flag", true},
        {"when", Date::fromTimeIntervalSince1970(1357095845)},
        {"blob", Data{0x00, 0xff}},
        {"list", Array{"a", 1, false}},
        {"nested", Dictionary{{"x", "y"}}},
        {"unicode", "città ☃"},
    })) << value->description();
    EXPECT_EQ(value->dictionary().keys().front(), "name");
}

TEST(PropertyList, GivesNothingForBytesThatAreNotAPropertyList)
{
    // The cut binary list keeps a valid start but loses the offset table and trailer at its end,
    // without which its objects cannot be located.
    const std::string inputs[] = {
        "",
        "not a property list",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key></plist>",
        std::string(binaryBytes().substr(0, 100)),
        "bplist00",
    };
    for (const auto& input : inputs)
        EXPECT_FALSE(PropertyList::read(input)) << input;
}

// libplist aborts the process when it hands back such a key.
TEST(PropertyList, RefusesBinaryDictionaryKeysWithANulCharacter)
{
    using namespace std::string_literals;
    // The marker stands in a literal of its own because "\x52ab" would be read as one long escape.
    // The s suffix keeps NUL bytes that a const char* would end at.
    auto plain = PropertyList::read(binaryDictionaryWithKey("\x52" "ab"s));
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, Value(Dictionary{{"ab", 1}}));
    // Two big-endian UTF-16 units. The zero high bytes are part of ordinary letters and must be
    // accepted; only a whole unit of zero, as in the last check, is a NUL character.
    auto utf16 = PropertyList::read(binaryDictionaryWithKey("\x62\0a\0b"s));
    ASSERT_TRUE(utf16);
    EXPECT_EQ(*utf16, Value(Dictionary{{"ab", 1}}));
    EXPECT_FALSE(PropertyList::read(binaryDictionaryWithKey("\x53" "a\0b"s)));
    EXPECT_FALSE(PropertyList::read(binaryDictionaryWithKey("\x62\0a\0\0"s)));
}

// Such documents would exhaust the memory or the stack of the reader.
TEST(PropertyList, RefusesDocumentsThatNestOrExpandTooFar)
{
    EXPECT_FALSE(PropertyList::read(doublingBinaryList()));
    // The accepted depth ends somewhere from 200 up to, but not including, 300.
    EXPECT_TRUE(PropertyList::read(nestedArraysXML(200)));
    EXPECT_FALSE(PropertyList::read(nestedArraysXML(300)));
    EXPECT_FALSE(PropertyList::read(nestedArraysXML(100000)));
}
