/*
 * Feeds small literal texts to parseStringsFile and checks the table or the refusal that comes
 * back. The result is tested for presence first, because a text that does not parse yields no
 * table, while an empty text yields an empty one. Good input is then read by key order and by
 * value. The cases cover layout, escapes, byte order marks, repeated keys and malformed text.
 */
#include "platform/foundation/StringsFile.h"

#include <gtest/gtest.h>

using foundation::parseStringsFile;

TEST(StringsFile, ReadsPairsBetweenCommentsAndBlankLines)
{
    auto table = parseStringsFile(
        "/* Settings screen */\n"
        "\"Settings\" = \"Impostazioni\";\n"
        "\n"
        "// The list's title\n"
        "\"News\"=\"Notizie\" ; /* trailing */\n"
        "/* a comment with \"quotes\" = \"and\"; inside */\n"
        "\"'Yesterday' HH:mm\" = \"'Ieri' HH:mm\";");
    ASSERT_TRUE(table);
    // Keys come back in file order. The quoted text inside the third comment must not turn up as a
    // key.
    EXPECT_EQ(table->keys(), (std::vector<std::string>{"Settings", "News", "'Yesterday' HH:mm"}));
    EXPECT_EQ(table->find("Settings")->stringValue(), "Impostazioni");
    EXPECT_EQ(table->find("News")->stringValue(), "Notizie");
    EXPECT_EQ(table->find("'Yesterday' HH:mm")->stringValue(), "'Ieri' HH:mm");
}

TEST(StringsFile, DecodesEscapes)
{
    // The doubled backslashes are for C++: the parser sees \n or \U00e8. Its \U takes four hex
    // digits, unlike the eight of C++.
    auto table = parseStringsFile(
        "\"quote\" = \"say \\\"hi\\\"\";\n"
        "\"slash\" = \"a\\\\b\";\n"
        "\"controls\" = \"1\\n2\\t3\\r\";\n"
        "\"unicode\" = \"caff\\U00e8 \\u2603\";\n"
        "\"pair\" = \"\\UD83D\\UDE00\";\n"
        "\"lone\" = \"\\UD83Dx\";\n"
        "\"other\" = \"\\'\\%\";");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->find("quote")->stringValue(), "say \"hi\"");
    EXPECT_EQ(table->find("slash")->stringValue(), "a\\b");
    EXPECT_EQ(table->find("controls")->stringValue(), "1\n2\t3\r");
    EXPECT_EQ(table->find("unicode")->stringValue(), "caffè ☃");
    EXPECT_EQ(table->find("pair")->stringValue(), "\xF0\x9F\x98\x80");
    // A high surrogate with no low one after it becomes U+FFFD, and the x that follows is kept.
    EXPECT_EQ(table->find("lone")->stringValue(), "\xEF\xBF\xBDx");
    // A backslash before a character with no special meaning is dropped and the character stays.
    EXPECT_EQ(table->find("other")->stringValue(), "'%");
}

TEST(StringsFile, ReadsUTF16WithAByteOrderMark)
{
    // "a" = "è"; in UTF-16, little and big endian.
    const char little[] = "\xFF\xFE\"\0a\0\"\0=\0\"\0\xE8\0\"\0;\0";
    const char big[] = "\xFE\xFF\0\"\0a\0\"\0=\0\"\0\xE8\0\"\0;";
    // The lengths are explicit because the bytes hold zeros, which would end a C string early. The
    // minus one drops the literal's own terminator.
    for (auto bytes : {std::string_view(little, sizeof little - 1), std::string_view(big, sizeof big - 1)}) {
        auto table = parseStringsFile(bytes);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->find("a")->stringValue(), "è");
    }
    auto withUTF8Mark = parseStringsFile("\xEF\xBB\xBF\"a\" = \"b\";");
    ASSERT_TRUE(withUTF8Mark);
    EXPECT_EQ(withUTF8Mark->find("a")->stringValue(), "b");
}

TEST(StringsFile, LaterDefinitionsOfAKeyWin)
{
    auto table = parseStringsFile("\"a\" = \"1\"; \"b\" = \"2\"; \"a\" = \"3\";");
    ASSERT_TRUE(table);
    // The repeated key takes the new value but keeps its first place, so a still precedes b.
    EXPECT_EQ(table->keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(table->find("a")->stringValue(), "3");
}

TEST(StringsFile, EmptyOrCommentOnlyFilesGiveAnEmptyTable)
{
    for (const char* text : {"", "  \n\t", "/* nothing */", "// nothing"}) {
        auto table = parseStringsFile(text);
        ASSERT_TRUE(table) << text;
        EXPECT_TRUE(table->empty()) << text;
    }
}

// A broken file gives nothing at all: half a table would mix languages on screen.
TEST(StringsFile, BrokenFilesGiveNothing)
{
    const char* broken[] = {
        "\"a\" = \"b\"",
        "\"a\" = \"b\"; \"c\" = \"d\"",
        "\"a\" \"b\";",
        "\"a\" = ;",
        "\"a\" = \"b;",
        "\"a = \"b\";",
        "a = \"b\";",
        "\"a\" = \"b\"; /* never closed",
        "\"a\" = \"\\U\";",
        "\"a\" = \"b\\",
        "\"a\" = \"b\" junk;",
    };
    for (const char* text : broken)
        EXPECT_FALSE(parseStringsFile(text)) << text;
    // Five bytes: the mark, one whole unit and half of another, so the UTF-16 text cannot be
    // complete.
    const char odd[] = "\xFF\xFE\"\0a";
    EXPECT_FALSE(parseStringsFile(std::string_view(odd, sizeof odd - 1)));
}
