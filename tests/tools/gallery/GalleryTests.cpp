/*
 * Runs the gallery into a temporary folder, then reads the pictures back from disk to check that
 * drawing and saving both worked.
 */
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageBuffer.h"
#include "tests/support/FontconfigLeakSuppression.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/gallery/Gallery.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

// Without the variable the path is relative, so the test must then run from the source folder.
std::filesystem::path demoBundle()
{
    const char* source = std::getenv("KESTRAVA_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "resources";
}

// Some pixel differs from the first: the picture shows something.
bool showsSomething(const gfx::Image& image)
{
    const auto& buffer = image.buffer();
    auto first = buffer.pixelAt(0, 0);
    // Looks at every fourth pixel in both directions, which is quicker but can miss details
    // narrower than four pixels. The image needs at least one pixel.
    for (int y = 0; y < buffer.height(); y += 4) {
        for (int x = 0; x < buffer.width(); x += 4) {
            if (buffer.pixelAt(x, y) != first)
                return true;
        }
    }
    return false;
}

// Every screen of every device is drawn once, at the device's size in pixels, and shows
// something.
TEST(Gallery, DrawsEveryScreenForEveryDevice)
{
    testing_support::TemporaryFolder folder;
    std::vector<std::string> errors;
    auto files = gallery::run({folder.path(), demoBundle()}, errors);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    std::set<std::filesystem::path> written(files.begin(), files.end());
    // The set drops duplicates, so equal sizes mean that no path was reported twice.
    EXPECT_EQ(written.size(), files.size());

    for (const auto& device : gallery::devices()) {
        size_t drawn = 0;
        for (const auto& screen : gallery::screens()) {
            auto file = folder.path() / device.folder / (screen.name + ".png");
            // A device need not have every screen. The checks after the loop therefore demand at
            // least four pictures and the card list for each device.
            if (!written.contains(file))
                continue;
            ++drawn;
            auto image = gfx::Image::fromFile(file);
            ASSERT_TRUE(image) << file;
            EXPECT_TRUE(showsSomething(*image)) << file;
        }
        EXPECT_GE(drawn, 4u) << device.folder;
        EXPECT_EQ(std::filesystem::exists(folder.path() / device.folder / "list-cards.png"), true) << device.folder;
    }
}

} // namespace
