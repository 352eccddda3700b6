/*
 * Checks what KestravaManager answers for the fixture's configuration, for an emptied one and for
 * values of the wrong kind, then how it builds plugin and comment addresses, matches hosts and URL
 * schemes and looks at the device. Results of different types are turned into text, so that one
 * table can hold every expectation. The tests change the configuration through the fixture and
 * call the accessor again, which works because the accessors do not keep earlier answers. A
 * setting stays in force until the test replaces it, so the order of the calls matters.
 */
#include "core/KestravaManager.h"
#include "tests/core/ManagerFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

using foundation::Value;

class KestravaManagerConfiguration : public core_testing::ManagerFixture {};

// The quotes set a present string apart from an absent one: a value spelled nil would come out in
// quotes and could not pass for a missing one.
std::string text(const std::optional<std::string>& value)
{
    return value ? "\"" + *value + "\"" : "nil";
}

// URLs stay unquoted, so the table also tells the two kinds of result apart: baseURL is expected
// without quotes, baseURLString with them.
std::string text(const std::optional<foundation::URL>& url)
{
    return url ? url->absoluteString() : "nil";
}

// A string literal would land in this overload, because a pointer converts to bool before it
// converts to an optional string. Pass in only what the accessors return.
std::string text(bool value)
{
    return value ? "YES" : "NO";
}

struct Reading {
    const char* accessor;
    // A function and not a value, since the table is built before a fixture exists and the same
    // row is read under two configurations. The row for poweredBySarventoString adds its own
    // quotes, as that accessor has a default text and no absent state.
    std::function<std::string()> read;
    const char* configured;
    // Not nil in each row: the switches fall back to NO, and poweredBySarventoString to its
    // built-in text.
    const char* absent;
};

// Every accessor against the test bundle's values, then with an empty configuration.
const Reading kReadings[] = {
    {"copyrightString", [] { return text(KestravaManager::copyrightString()); }, "\"Test copyright\"", "nil"},
    {"baseURLString", [] { return text(KestravaManager::baseURLString()); }, "\"http://127.0.0.1:8765\"", "nil"},
    {"baseURL", [] { return text(KestravaManager::baseURL()); }, "http://127.0.0.1:8765", "nil"},
    {"pluginsURL", [] { return text(KestravaManager::pluginsURL()); }, "http://127.0.0.1:8765/wp-content/plugins",
        "nil"},
    {"kestravaFacebookCommentsEnable", [] { return text(KestravaManager::kestravaFacebookCommentsEnable()); },
        "YES", "NO"},
    {"disqusEnable (the string YES)", [] { return text(KestravaManager::disqusEnable()); }, "YES", "NO"},
    {"bannersEnable", [] { return text(KestravaManager::bannersEnable()); }, "YES", "NO"},
    {"articleHTMLBannersEnable", [] { return text(KestravaManager::articleHTMLBannersEnable()); }, "YES", "NO"},
    {"poweredBySarventoLabel", [] { return text(KestravaManager::poweredBySarventoLabel()); }, "YES", "NO"},
    {"poweredBySarventoString", [] { return "\"" + KestravaManager::poweredBySarventoString() + "\""; },
        "\"Powered by the test site\"", "\"Made with Sarvento\""},
    {"appStoreLink", [] { return text(KestravaManager::appStoreLink()); }, "http://127.0.0.1:8765/app", "nil"},
    {"appStoreLinkDescription", [] { return text(KestravaManager::appStoreLinkDescription()); }, "\"Get the app\"",
        "nil"},
    {"pushApiKey", [] { return text(KestravaManager::pushApiKey()); }, "\"test-push-key\"", "nil"},
    {"betaTeamToken", [] { return text(KestravaManager::betaTeamToken()); }, "\"test-beta-token\"", "nil"},
    {"googleAnalyticsTrackingID", [] { return text(KestravaManager::googleAnalyticsTrackingID()); }, "\"UA-1-1\"",
        "nil"},
    {"mainContactMail", [] { return text(KestravaManager::mainContactMail()); }, "\"editor@example.com\"", "nil"},
    {"facebookAppId", [] { return text(KestravaManager::facebookAppId()); }, "\"123456\"", "nil"},
    {"twitterApiKey", [] { return text(KestravaManager::twitterApiKey()); }, "\"\"", "nil"},
    {"twitterSecretKey", [] { return text(KestravaManager::twitterSecretKey()); }, "\"\"", "nil"},
    {"isClickBaseHost", [] { return text(KestravaManager::isClickBaseHost("example")); }, "YES", "NO"},
    {"disqusURLForPostID", [] { return text(KestravaManager::disqusURLForPostID("42")); },
        "http://127.0.0.1:8765/wp-content/plugins/sarvento-mobile-app-plugin/comments/disqus.php"
        "?shortname=forum&post_id=42",
        "nil"},
};

TEST_F(KestravaManagerConfiguration, AccessorsReadTheirKeysAndGiveTheirDefaultsWhenAbsent)
{
    for (const auto& reading : kReadings)
        EXPECT_EQ(reading.read(), reading.configured) << reading.accessor;

    // The empty key path addresses the configuration as a whole, so this one call takes away every
    // key that the second pass looks for.
    setConfiguration({}, foundation::Dictionary());
    for (const auto& reading : kReadings)
        EXPECT_EQ(reading.read(), reading.absent) << reading.accessor;
}

TEST_F(KestravaManagerConfiguration, IsReadAnewOnEveryAccess)
{
    EXPECT_TRUE(KestravaManager::bannersEnable());
    // The manager is not restarted between the two reads, so a value cached from the first one
    // would fail the check below.
    setConfiguration({"Banners"}, false);
    EXPECT_FALSE(KestravaManager::bannersEnable());
}

TEST_F(KestravaManagerConfiguration, ValuesOfTheWrongKindCountAsAbsent)
{
    setConfiguration({"copyright"}, 2013);
    // A string in place of the dictionary leaves no RootURL or PluginsURL beneath it, so both
    // baseURLString and pluginsURL come out absent.
    setConfiguration({"Wordpress"}, "http://127.0.0.1:8765");
    // "example" ends in "ample", so a reader that took this bare string for a one-entry list would
    // match the host and fail below.
    setConfiguration({"ClickBaseURLs"}, "ample");
    setConfiguration({"Strings"}, foundation::Array{"Powered"});
    EXPECT_EQ(KestravaManager::copyrightString(), std::nullopt);
    EXPECT_EQ(KestravaManager::baseURLString(), std::nullopt);
    EXPECT_EQ(KestravaManager::pluginsURL(), std::nullopt);
    EXPECT_FALSE(KestravaManager::isClickBaseHost("example"));
    EXPECT_EQ(KestravaManager::poweredBySarventoString(), "Made with Sarvento");
}

TEST_F(KestravaManagerConfiguration, PluginsURLHasOneSlashAfterTheRootURL)
{
    struct Case {
        Value rootURL;
        // An empty Value stands for a key that is not set, which sends pluginsURL back to the root
        // URL.
        Value pluginsURL;
        std::string expected;
    };
    const Case cases[] = {
        {"http://site.test", {}, "http://site.test/wp-content/plugins"},
        {"http://site.test/", {}, "http://site.test/wp-content/plugins"},
        {"http://site.test/blog//", {}, "http://site.test/blog/wp-content/plugins"},
        {"http://site.test/", "http://cdn.test/plugins/", "http://cdn.test/plugins/"},
        {{}, "http://cdn.test/plugins", "http://cdn.test/plugins"},
        {"not a url", {}, "nil"},
        {"http://site.test/", "not a url", "nil"},
    };
    for (const auto& c : cases) {
        // Both keys are written on every pass, so that nothing from the row before carries over.
        setConfiguration({"Wordpress", "RootURL"}, c.rootURL);
        setConfiguration({"Wordpress", "PluginsURL"}, c.pluginsURL);
        EXPECT_EQ(text(KestravaManager::pluginsURL()), c.expected) << c.rootURL.description();
    }
}

TEST_F(KestravaManagerConfiguration, DisqusURLEscapesTheShortNameAndThePostID)
{
    struct Case {
        Value rootURL;
        Value shortname;
        std::string postID;
        std::string expected;
    };
    const std::string page = "http://site.test/wp-content/plugins/sarvento-mobile-app-plugin/comments/disqus.php";
    // Short name and post ID are escaped as query values: "a&post_id=1" becomes a%26post_id%3D1
    // and cannot add a second post_id, and "42#top" becomes 42%23top and is not cut off as a
    // fragment. Hyphen, underscore and dot stay as they are, and non-ASCII text is escaped byte by
    // byte from its UTF-8. A missing short name leaves its parameter empty, while a missing root
    // gives nil.
    const Case cases[] = {
        {"http://site.test", "forum", "42", page + "?shortname=forum&post_id=42"},
        {"http://site.test/", "forum", "42", page + "?shortname=forum&post_id=42"},
        {"http://site.test", "my-forum_1.x", "42", page + "?shortname=my-forum_1.x&post_id=42"},
        {"http://site.test", "a&post_id=1", "42", page + "?shortname=a%26post_id%3D1&post_id=42"},
        {"http://site.test", "forum", "42#top", page + "?shortname=forum&post_id=42%23top"},
        {"http://site.test", "forum", "4 2", page + "?shortname=forum&post_id=4%202"},
        {"http://site.test", "f\xC3\xB2rum", "42", page + "?shortname=f%C3%B2rum&post_id=42"},
        {"http://site.test", {}, "42", page + "?shortname=&post_id=42"},
        {{}, "forum", "42", "nil"},
    };
    for (const auto& c : cases) {
        setConfiguration({"Wordpress", "RootURL"}, c.rootURL);
        setConfiguration({"Comments", "Disqus", "shortname"}, c.shortname);
        EXPECT_EQ(text(KestravaManager::disqusURLForPostID(c.postID)), c.expected)
            << c.shortname.description() << " " << c.postID;
    }
}

TEST_F(KestravaManagerConfiguration, ClickBaseHostsMatchByPlainSuffix)
{
    // The 7 is a number and not a string, so it is passed over: the host "7" is expected not to
    // match.
    setConfiguration({"ClickBaseURLs"}, foundation::Array {"ample", "click.test", "", 7});
    struct Case {
        const char* host;
        bool expected;
    };
    // The suffix need not start at a dot, so "ample" accepts "example". It must stand at the very
    // end, which rules out "amples" and "click.test.evil", and the case has to agree.
    const Case cases[] = {
        {"example", true},        {"ample", true},         {"www.click.test", true},
        {"click.test", true},     {"click.test.evil", false}, {"amples", false},
        {"", false},              {"7", false},            {"CLICK.TEST", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KestravaManager::isClickBaseHost(c.host), c.expected) << c.host;
}

TEST_F(KestravaManagerConfiguration, HandlesOnlyTheLowerCasedDisplayNameAsScheme)
{
    struct Case {
        const char* url;
        bool expected;
    };
    // The whole scheme is compared, with its case: "kestravax" merely begins with the name, and in
    // the last row the name is the host. What follows the colon plays no part, as "kestrava:"
    // alone is accepted.
    const Case cases[] = {
        {"kestrava://open?post=1", true},
        {"kestrava:", true},
        {"Kestrava://open", false},
        {"KESTRAVA://open", false},
        {"kestravax://open", false},
        {"http://kestrava/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(manager()->handleURL(*foundation::URL::URLWithString(c.url)), c.expected) << c.url;

    // Without a display name there is no scheme to compare with, so the first two rows are now
    // refused as well.
    setInfo("CFBundleDisplayName", {});
    for (const auto& c : cases)
        EXPECT_FALSE(manager()->handleURL(*foundation::URL::URLWithString(c.url))) << c.url;
}

TEST_F(KestravaManagerConfiguration, FourInchDisplayIsAScreen568PointsHigh)
{
    setDevice(foundation::DeviceProfile::iphone());
    EXPECT_FALSE(KestravaManager::is4inchDisplay());
    setDevice(foundation::DeviceProfile::iphone4inch());
    EXPECT_TRUE(KestravaManager::is4inchDisplay());
    // A tablet screen is higher than 568 points and still gives false, so the height has to be
    // equal and not just reached.
    setDevice(foundation::DeviceProfile::ipad());
    EXPECT_FALSE(KestravaManager::is4inchDisplay());
}

TEST_F(KestravaManagerConfiguration, DocumentsDirectoryIsTheContainers)
{
    EXPECT_EQ(manager()->applicationDocumentsDirectory(), home() / "Documents");
}

} // namespace
