#include "platform/graphics/Image.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::error_code error;
        if (!folder.empty() && std::filesystem::exists(std::filesystem::path(folder) / program, error))
            return true;
    }
    return false;
}

} // namespace

// The demonstration program in a real window on a virtual display: it launches, shows its
// navigation controller, controls and alert, and draws the window into a PNG.
TEST(DemoSnapshot, WindowUnderAVirtualDisplayIsDrawnAtTheDevicesPixelSize)
{
    if (!onPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): the window cannot be shown";
    testing_support::VirtualDisplay display("1280x1024x24");
    ASSERT_FALSE(display.name().empty()) << "the virtual display started";
    testing_support::TemporaryFolder folder;
    auto snapshot = folder.path() / "demo.png";
    // The desktop's libraries (the session bus that SDL opens, X) keep allocations until
    // the process ends; in sanitizer builds the leak check is for the unit tests.
    int status = testing_support::runProgram({"env", "DISPLAY=" + display.name(), "ASAN_OPTIONS=detect_leaks=0", KESTRAVA_UI_DEMO, "--home",
        (folder.path() / "home").string(), "--device", "iphone", "--snapshot", snapshot.string(), "--after", "1"});
    ASSERT_EQ(status, 0);

    auto image = gfx::Image::fromFile(snapshot);
    ASSERT_TRUE(image) << "a PNG was written";
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 960);
    // Not blank: the bar, the controls and the alert bring many colours.
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < image->pixelHeight(); y += 8) {
        for (int x = 0; x < image->pixelWidth(); x += 8) {
            gfx::Color colour = image->pixelAt(x, y);
            colours.insert({int(colour.red * 255), int(colour.green * 255), int(colour.blue * 255)});
        }
    }
    EXPECT_GT(colours.size(), 20u);
}
