/*
 * Checks how command-line arguments become launch options, and how bad arguments and unusable
 * folders are reported. Parsing yields either a filled set of options or nothing plus a message in
 * the caller's string. The folder checks are separate calls that give back a message for a problem
 * and nullopt when there is none; they work on real files in a temporary folder.
 */
#include "platform/ui/LaunchOptions.h"

#include "platform/foundation/Files.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace ui;
using foundation::InterfaceOrientation;

TEST(LaunchOptions, ReadsEveryOption)
{
    std::string error;
    auto options = LaunchOptions::parse({"--bundle", "demo/bundle", "--home", "/tmp/home", "--device", "ipad",
                                            "--orientation", "landscape", "--snapshot", "out.png", "--after", "1.5"},
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->bundle, std::filesystem::path("demo/bundle"));
    EXPECT_EQ(options->home, std::filesystem::path("/tmp/home"));
    ASSERT_TRUE(options->device);
    EXPECT_TRUE(options->device->isPad());
    // The plain word "landscape" selects LandscapeRight; the argument does not say which way the
    // device is turned.
    EXPECT_EQ(options->orientation, InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(options->snapshot, std::filesystem::path("out.png"));
    EXPECT_DOUBLE_EQ(options->snapshotDelay, 1.5);
    EXPECT_FALSE(options->headless);

    options = LaunchOptions::parse({"--headless", "--device", "iphone-4inch"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->device->screenHeight, 568);
}

TEST(LaunchOptions, RefusesBadInputWithAMessage)
{
    // Each row breaks one rule. A delay without a snapshot is refused even though 2 is a valid
    // number, and a second URL is refused because the options hold just one. "nan" has its own row
    // because it parses as a number, yet every ordered comparison with it is false, so a plain
    // test for a value below zero would let it through.
    const std::vector<std::vector<std::string>> bad = {
        {"--device", "phone"},
        {"--orientation", "sideways"},
        {"--after", "2"},
        {"--snapshot", "a.png", "--after", "-1"},
        {"--snapshot", "a.png", "--after", "soon"},
        {"--snapshot", "a.png", "--after", "nan"},
        {"--bundle"},
        {"--frobnicate"},
        {"kestrava://a", "kestrava://b"},
    };
    for (const auto& arguments : bad) {
        // Declared inside the loop, so a message left by an earlier row cannot satisfy the check
        // for this one.
        std::string error;
        EXPECT_FALSE(LaunchOptions::parse(arguments, error)) << arguments.front();
        EXPECT_FALSE(error.empty());
    }
}

TEST(LaunchOptions, TakesOneURLForTheApplicationBesideTheOptions)
{
    std::string error;
    // The URL stands between two options, which shows that it needs no fixed place and does not
    // end the reading of options after it.
    auto options = LaunchOptions::parse({"--headless", "kestrava://article/42", "--device", "ipad"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->url, "kestrava://article/42");
    EXPECT_TRUE(options->headless);
    options = LaunchOptions::parse({"--headless"}, error);
    ASSERT_TRUE(options) << error;
    // Without a URL the value is absent, not an empty string.
    EXPECT_EQ(options->url, std::nullopt);
}

// A person's mistake on the command line: said in one message before anything starts.
TEST(LaunchOptions, FoldersThatCannotServeAreNamedWithTheirFault)
{
    testing_support::TemporaryFolder folder;
    const auto file = folder.path() / "file";
    // A regular file serves for three faults below: as the bundle, as the home, and as the parent
    // of a home.
    ASSERT_TRUE(foundation::files::writeAtomically(file, "not a folder"));

    EXPECT_EQ(LaunchOptions::bundleFolderProblem(folder.path()), std::nullopt);
    EXPECT_EQ(LaunchOptions::bundleFolderProblem(folder.path() / "missing"),
        "the bundle folder " + (folder.path() / "missing").string() + " does not exist");
    EXPECT_EQ(LaunchOptions::bundleFolderProblem(file), "the bundle " + file.string() + " is not a folder");

    // Asking about the home also makes it, missing parents included: neither "new" nor "new/home"
    // exists before this call. The bundle check only looks, so a missing bundle is an error.
    EXPECT_EQ(LaunchOptions::homeFolderProblem(folder.path() / "new" / "home"), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "new" / "home"));
    EXPECT_EQ(LaunchOptions::homeFolderProblem(file), "the home " + file.string() + " is not a folder");
    // No folder can be made beneath a regular file, so this reaches the failure to create, not the
    // complaint about the home itself.
    EXPECT_EQ(LaunchOptions::homeFolderProblem(file / "home"),
        "the home folder " + (file / "home").string() + " cannot be made");
}
