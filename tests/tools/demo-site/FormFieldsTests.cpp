/*
 * Checks how form text is split into decoded key and value pairs, and which value a lookup finds.
 */
#include "tools/demo-site/FormFields.h"

#include <gtest/gtest.h>

namespace {

using demosite::FormFields;
using Entries = std::vector<std::pair<std::string, std::string>>;

TEST(FormFields, DecodesPairsInTheOrderSent)
{
    struct Case { const char* text; Entries expected; };
    // Splitting comes before decoding, so %3D and %26 end up inside a value. An empty piece
    // between two ampersands gives no entry; a key without "=" gets an empty value.
    const Case cases[] = {
        {"", {}},
        {"device%5Btoken%5D=ab+cd&device%5Buuid%5D=1", {{"device[token]", "ab cd"}, {"device[uuid]", "1"}}},
        {"a=1&&b=&c", {{"a", "1"}, {"b", ""}, {"c", ""}}},
        {"q=a%3Db%26c", {{"q", "a=b&c"}}},
        {"bad=100%&worse=%zz%4", {{"bad", "100%"}, {"worse", "%zz%4"}}},   // kept, not dropped
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormFields::parse(c.text).entries(), c.expected) << c.text;
}

TEST(FormFields, ALaterValueOfAKeyWins)
{
    FormFields fields = FormFields::parse("nocache=1&limit=15&nocache=2");
    ASSERT_TRUE(fields.value("nocache"));
    EXPECT_EQ(*fields.value("nocache"), "2");
    EXPECT_EQ(fields.value("offset"), nullptr);
}

} // namespace
