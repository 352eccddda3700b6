/*
 * Checks how Bundle reads its Info.plist, picks a localization, and finds strings and resource
 * files. The fixture writes a small bundle into a temporary folder, and the tests steer it through
 * the device's preferred languages or by overwriting files. Because Bundle keeps the Info.plist it
 * has read, tests of a changed file build a new Bundle after writing it. Language changes, by
 * contrast, take effect on an existing one.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Files.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

using foundation::Bundle;
using foundation::DeviceProfile;

namespace {

// A bundle with English and Italian localizations; the device's languages are restored
// after each test.
class BundleTest : public testing::Test {
protected:
    // The current profile is shared by the whole process, so it is copied here before a test
    // changes the languages, and the destructor puts it back.
    BundleTest() : _savedProfile(DeviceProfile::current())
    {
        write("Info.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>CFBundleIdentifier</key><string>com.example.reader</string>"
            "<key>CFBundleVersion</key><string>2.1</string></dict></plist>");
        // The English text for "Done" differs from its key, so a test can tell a string found in
        // the table from a key handed back. The Italian table lacks that entry on purpose.
        write("en.lproj/Localizable.strings", "\"Settings\" = \"Settings\";\n\"Done\" = \"OK\";");
        write("it.lproj/Localizable.strings", "/* Italian */\n\"Settings\" = \"Impostazioni\";");
        // The template exists at the top and in Italian but not in en.lproj, so English has to
        // fall back to the top copy.
        write("template.html", "top");
        write("it.lproj/template.html", "italian");
    }

    ~BundleTest() override { DeviceProfile::setCurrent(_savedProfile); }

    void write(const std::string& relative, std::string_view content)
    {
        auto path = _folder.path() / relative;
        foundation::files::createDirectories(path.parent_path());
        ASSERT_TRUE(foundation::files::writeAtomically(path, content));
    }

    static void preferLanguages(std::vector<std::string> languages)
    {
        // Only the languages are replaced in a copy of the current profile; its other settings
        // stay as they were.
        DeviceProfile profile = DeviceProfile::current();
        profile.preferredLanguages = std::move(languages);
        DeviceProfile::setCurrent(profile);
    }

    const std::filesystem::path& root() const { return _folder.path(); }

private:
    testing_support::TemporaryFolder _folder;
    DeviceProfile _savedProfile;
};

} // namespace

TEST_F(BundleTest, ReadsInfoPlistOnce)
{
    Bundle bundle(root());
    EXPECT_EQ(bundle.bundleIdentifier(), "com.example.reader");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleVersion").stringValue(), "2.1");
    EXPECT_TRUE(bundle.objectForInfoDictionaryKey("CFBundleDisplayName").isNull());
    // The file is replaced after the first read, so the old identifier below shows that the
    // dictionary was kept.
    write("Info.plist", "<plist version=\"1.0\"><dict/></plist>");
    EXPECT_EQ(bundle.bundleIdentifier(), "com.example.reader");
}

TEST_F(BundleTest, MissingOrBrokenInfoPlistGivesAnEmptyDictionary)
{
    testing_support::TemporaryFolder empty;
    EXPECT_TRUE(Bundle(empty.path()).infoDictionary().isDictionary());
    EXPECT_EQ(Bundle(empty.path()).bundleIdentifier(), "");
    // This property list has an array at its root. It must count as an empty dictionary, just like
    // a missing file.
    write("Info.plist", "<plist><array><string>not a dictionary</string></array></plist>");
    EXPECT_TRUE(Bundle(root()).infoDictionary().isDictionary());
    EXPECT_TRUE(Bundle(root()).infoDictionary().dictionary().empty());
}

TEST_F(BundleTest, ChoosesTheFirstPreferredLanguageItHasWithEnglishAsFallback)
{
    struct Case {
        std::vector<std::string> languages;
        const char* expected;
    };
    // A region after a hyphen or an underscore is dropped when needed: "fr" has no folder here, so
    // {"fr", "it-IT"} moves on and settles on "it". "../it" would lead out of the bundle as a
    // path, and it falls back to English like an unknown language.
    const Case cases[] = {
        {{"it"}, "it"},
        {{"fr", "it-IT"}, "it"},
        {{"it_IT", "en"}, "it"},
        {{"en", "it"}, "en"},
        {{"de"}, "en"},
        {{}, "en"},
        {{"../it"}, "en"},
    };
    Bundle bundle(root());
    for (const auto& c : cases) {
        preferLanguages(c.languages);
        EXPECT_EQ(bundle.localization(), c.expected) << (c.languages.empty() ? "" : c.languages.front());
    }
}

TEST_F(BundleTest, LocalizesWithTheChosenTableAndGivesTheKeyWhenMissing)
{
    Bundle bundle(root());
    preferLanguages({"it"});
    EXPECT_EQ(bundle.localizedString("Settings"), "Impostazioni");
    // The fallback to English works for the whole language, not for single strings. With Italian
    // chosen, a missing "Done" gives the key and not the English "OK".
    EXPECT_EQ(bundle.localizedString("Done"), "Done");
    EXPECT_EQ(bundle.localizedString("'Yesterday' HH:mm"), "'Yesterday' HH:mm");

    // There is no German folder, so the English table is used and "Done" becomes "OK".
    preferLanguages({"de"});
    EXPECT_EQ(bundle.localizedString("Done"), "OK");
    EXPECT_EQ(bundle.localizedString("Never translated"), "Never translated");
}

TEST_F(BundleTest, ABrokenStringsFileGivesTheKeys)
{
    // The entry lacks its closing semicolon, so the file can't be parsed and even the readable
    // "Settings" pair is not used.
    write("it.lproj/Localizable.strings", "\"Settings\" = \"Impostazioni\"");
    preferLanguages({"it"});
    EXPECT_EQ(Bundle(root()).localizedString("Settings"), "Settings");
}

TEST_F(BundleTest, FindsResourcesInTheLocalizationFirstAndNeverOutsideTheBundle)
{
    Bundle bundle(root());
    preferLanguages({"it"});
    EXPECT_EQ(bundle.pathForResource("template", "html"), root() / "it.lproj" / "template.html");
    preferLanguages({"en"});
    EXPECT_EQ(bundle.pathForResource("template", "html"), root() / "template.html");
    // The extension may be part of the name or come separately, with or without its dot.
    EXPECT_EQ(bundle.pathForResource("template.html", ""), root() / "template.html");
    EXPECT_EQ(bundle.pathForResource("template", ".html"), root() / "template.html");
    // English is still preferred here, but a name that includes the folder reaches the Italian
    // copy directly.
    EXPECT_EQ(bundle.pathForResource("it.lproj/template", "html"), root() / "it.lproj" / "template.html");
    EXPECT_FALSE(bundle.pathForResource("missing", "html"));
    // This path climbs out and comes back to the existing top template, and the next one names the
    // same file absolutely. Both are refused for their form, not because the file is missing.
    EXPECT_FALSE(bundle.pathForResource("../" + root().filename().string() + "/template", "html"));
    EXPECT_FALSE(bundle.pathForResource((root() / "template").string(), "html"));
    EXPECT_FALSE(bundle.pathForResource("", ""));
}
