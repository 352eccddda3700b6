/*
 * Checks how Settings finds a string: an override wins, otherwise the value comes from
 * Settings.plist in the current main bundle. The overrides and the main bundle are global, so the
 * fixture builds bundles in a temporary folder and resets both after each test.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>

using foundation::Settings;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Runs before _folder is destroyed, so the main bundle is cleared before the member that holds
    // its folder goes away.
    ~SettingsTest() override
    {
        Settings::removeOverrides();
        foundation::Bundle::setMain(nullptr);
    }

    // Creates a folder with the given settings and makes it the main bundle. A null settingsPlist
    // gives a bundle without that file.
    void useBundle(const char* name, const char* settingsPlist)
    {
        auto folder = _folder.path() / name;
        foundation::files::createDirectories(folder);
        if (settingsPlist)
            foundation::files::writeAtomically(folder / "Settings.plist", settingsPlist);
        foundation::Bundle::setMain(std::make_shared<foundation::Bundle>(folder));
    }

private:
    testing_support::TemporaryFolder _folder;
};

TEST_F(SettingsTest, ReadsStringsOfTheMainBundlesSettingsUnderTheOverrides)
{
    useBundle("demo", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
    <key>ServiceBaseURL</key><string>https://service.example.com/api</string>
    <key>GraphHost</key><string>graph.example.com</string>
    <key>Port</key><integer>8080</integer>
</dict></plist>
)");

    EXPECT_EQ(Settings::stringForKey("ServiceBaseURL"), "https://service.example.com/api");
    // The key exists but holds an integer, which is not converted to a string.
    EXPECT_EQ(Settings::stringForKey("Port"), std::nullopt);
    EXPECT_EQ(Settings::stringForKey("NetworkInterface"), std::nullopt);

    Settings::setOverride("ServiceBaseURL", "http://127.0.0.1:9/service");
    Settings::setOverride("NetworkInterface", "eth1");
    EXPECT_EQ(Settings::stringForKey("ServiceBaseURL"), "http://127.0.0.1:9/service");
    EXPECT_EQ(Settings::stringForKey("NetworkInterface"), "eth1");
    EXPECT_EQ(Settings::stringForKey("GraphHost"), "graph.example.com");

    Settings::removeOverrides();
    EXPECT_EQ(Settings::stringForKey("ServiceBaseURL"), "https://service.example.com/api");
}

TEST_F(SettingsTest, FollowsTheMainBundleAndReadsNothingFromAMissingOrBrokenFile)
{
    useBundle("first", R"(<plist version="1.0"><dict><key>GraphHost</key><string>one</string></dict></plist>)");
    EXPECT_EQ(Settings::stringForKey("GraphHost"), "one");

    useBundle("second", R"(<plist version="1.0"><dict><key>GraphHost</key><string>two</string></dict></plist>)");
    EXPECT_EQ(Settings::stringForKey("GraphHost"), "two");

    struct Broken {
        const char* folder;
        const char* text;
    };
    // One document is cut off, the other is well formed but has an array at the top where a
    // dictionary is needed.
    for (const auto& broken : {Broken{"truncated", "<plist><dict><key>GraphHost</key>"},
             Broken{"array", "<plist version=\"1.0\"><array/></plist>"}}) {
        useBundle(broken.folder, broken.text);
        // The value "two" of the bundle used before must not linger when the new file gives
        // nothing.
        EXPECT_EQ(Settings::stringForKey("GraphHost"), std::nullopt) << broken.folder;
    }
    useBundle("without", nullptr);
    EXPECT_EQ(Settings::stringForKey("GraphHost"), std::nullopt);
}

} // namespace
