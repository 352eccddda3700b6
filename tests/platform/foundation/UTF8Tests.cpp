/*
 * Runs byte strings through replacingInvalidUTF8 and compares the result with the expected text;
 * valid sequences must come out unchanged.
 */
#include "platform/foundation/UTF8.h"

#include <gtest/gtest.h>

namespace {

struct UTF8Case {
    const char* name;
    std::string bytes;
    std::string text;
};

// U+FFFD in UTF-8.
const std::string replacement = "\xEF\xBF\xBD";

// Replacements count bytes, not sequences: a euro sign cut after E2 82 gives two, and a surrogate
// written in three bytes gives three.
const UTF8Case utf8Cases[] = {
    {"ascii", "plain <b>text</b>", "plain <b>text</b>"},
    {"two, three and four bytes", "\xC3\xA8 \xE2\x82\xAC \xF0\x9F\x93\xB0", "\xC3\xA8 \xE2\x82\xAC \xF0\x9F\x93\xB0"},
    {"a Latin-1 byte", "caff\xE8!", "caff" + replacement + "!"},
    {"a sequence cut by the end", "ok\xE2\x82", "ok" + replacement + replacement},
    {"an overlong slash", "\xC0\xAF", replacement + replacement},
    {"a surrogate", "\xED\xA0\x80", replacement + replacement + replacement},
    {"past U+10FFFF", "\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},
    {"a lone continuation byte", "a\x80z", "a" + replacement + "z"},
};

TEST(UTF8, BrokenBytesBecomeOneReplacementEachAndTheRestStays)
{
    for (const auto& c : utf8Cases)
        EXPECT_EQ(foundation::replacingInvalidUTF8(c.bytes), c.text) << c.name;
}

} // namespace
