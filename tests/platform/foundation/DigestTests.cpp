/*
 * Checks MD5 digests in both letter cases and the form and uniqueness of generated UUIDs.
 */
#include "platform/foundation/Digest.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

using foundation::HexCase;
using foundation::md5Hex;

// Known answers from RFC 1321, in both cases: the image cache names files with the
// upper-case digest and the avatar URL uses the lower-case one.
TEST(Digest, MD5MatchesKnownAnswersInBothCases)
{
    struct Case {
        std::string_view input;
        const char* lower;
    };
    // The last input holds a NUL byte, so its length of 2 is given explicitly; built from a plain
    // C string it would be empty and give the first row's digest.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string_view("\0\xff", 2), "d07d34efac6328007ad67c7e0a985e00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(md5Hex(c.input), c.lower) << c.input;
        std::string upper = c.lower;
        for (auto& ch : upper)
            ch = char(std::toupper(ch));
        EXPECT_EQ(md5Hex(c.input, HexCase::Upper), upper) << c.input;
    }
}

TEST(Digest, UUIDsAreUpperCaseVersion4AndDistinct)
{
    // The third group starts with the version digit 4, and the fourth with 8, 9, A or B, which
    // mark the variant.
    const std::regex format("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        auto uuid = foundation::makeUUID();
        EXPECT_TRUE(std::regex_match(uuid, format)) << uuid;
        seen.insert(uuid);
    }
    // The set drops duplicates, so 100 entries mean that no two UUIDs were equal.
    EXPECT_EQ(seen.size(), 100u);
}
