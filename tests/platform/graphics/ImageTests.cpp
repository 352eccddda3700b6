/*
 * Covers how images come into being: decoding bytes, loading files by path, and looking up names
 * in the main bundle. Small PNGs are made on the spot with pngOfColor(), while JPEG and GIF
 * samples are read from the fixtures folder. The ImageNamed tests depend on process-wide state,
 * namely the device profile, the main bundle and the cache of named images, which their fixture
 * sets up and resets around each test.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/CairoContext.h"
#include "platform/graphics/Image.h"
#include "tests/support/GraphicsPrinting.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using gfx::Color;
using gfx::Image;
using gfx::Rect;

namespace {

std::filesystem::path fixture(const std::string& name)
{
    // Without the variable the path is relative to the working directory, which then has to be the
    // root of the source tree.
    const char* source = std::getenv("KESTRAVA_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests/platform/graphics/fixtures" / name;
}

// A PNG of the given size in pixels, filled with one colour.
std::string pngOfColor(int width, int height, Color color)
{
    auto context = gfx::CairoContext::bitmap({double(width), double(height)}, 1);
    context->setFillColor(color);
    context->fillRect(Rect(0, 0, width, height));
    return context->makeImage()->pngData();
}

void expectColor(Color actual, Color expected, double tolerance)
{
    EXPECT_NEAR(actual.red, expected.red, tolerance) << actual.description();
    EXPECT_NEAR(actual.green, expected.green, tolerance) << actual.description();
    EXPECT_NEAR(actual.blue, expected.blue, tolerance) << actual.description();
    EXPECT_NEAR(actual.alpha, expected.alpha, tolerance) << actual.description();
}

} // namespace

TEST(Image, DecodesPngJpegAndGif)
{
    auto png = Image::fromData(pngOfColor(3, 2, Color(1, 0, 0, 0.5)));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->size(), gfx::Size(3, 2));
    expectColor(png->pixelAt(2, 1), Color(1, 0, 0, 0.5), 0.01);

    auto jpeg = Image::fromFile(fixture("halves.jpg"));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->pixelWidth(), 16);
    EXPECT_EQ(jpeg->pixelHeight(), 8);
    // JPEG is lossy, so the samples lie well inside each half and may be off by about 20 of 255
    // steps.
    expectColor(jpeg->pixelAt(2, 4), Color(220 / 255.0, 30 / 255.0, 30 / 255.0), 0.08);
    expectColor(jpeg->pixelAt(13, 4), Color(30 / 255.0, 30 / 255.0, 220 / 255.0), 0.08);

    auto gif = Image::fromFile(fixture("quad.gif"));
    ASSERT_TRUE(gif);
    expectColor(gif->pixelAt(0, 0), Color(1, 0, 0), 0.01);
    expectColor(gif->pixelAt(1, 0), Color(0, 1, 0), 0.01);
    expectColor(gif->pixelAt(0, 1), Color(0, 0, 1), 0.01);
    expectColor(gif->pixelAt(1, 1), Color(1, 1, 1), 0.01);
}

TEST(Image, CorruptOrTruncatedDataGivesNoImageAndALogLine)
{
    std::string png = pngOfColor(40, 40, Color(0, 1, 0));
    std::string jpeg = *foundation::files::read(fixture("halves.jpg"));
    std::string damagedPng = png;
    // Changes one byte and keeps the length. PNG chunks carry a checksum, so this differs from the
    // truncated case, where data is missing.
    damagedPng[png.size() / 2] ^= 0x5a;
    struct Case { const char* name; std::string bytes; };
    const Case cases[] = {
        {"truncated PNG", png.substr(0, png.size() / 2)},
        {"PNG with a damaged chunk", damagedPng},
        {"truncated JPEG", jpeg.substr(0, jpeg.size() / 2)},
        {"JPEG header only", jpeg.substr(0, 20)},
        {"not an image", "<html>404 Not Found</html>"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        // A new capture for each case, created before decoding; with a shared one, the line logged
        // for an earlier case would satisfy the later ones.
        foundation::LogCapture capture;
        EXPECT_FALSE(Image::fromData(c.bytes)) << c.name;
        EXPECT_TRUE(capture.contains("Image")) << c.name;
    }
}

TEST(Image, FileNamesWithTwoXAreScaleTwo)
{
    testing_support::TemporaryFolder folder;
    ASSERT_TRUE(foundation::files::writeAtomically(folder.path() / "badge@2x.png", pngOfColor(30, 20, Color::white())));
    auto image = Image::fromFile(folder.path() / "badge@2x.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 2);
    // The file holds 30 x 20 pixels; at scale 2 that is 15 x 10 points.
    EXPECT_EQ(image->size(), gfx::Size(15, 10));
    EXPECT_FALSE(Image::fromFile(folder.path() / "missing.png"));
}

// Gives each test a bundle folder of its own with known images. The global state is changed in the
// constructor and undone in the destructor, so tests in the same process do not affect one
// another.
class ImageNamed : public ::testing::Test {
protected:
    ImageNamed() : _savedProfile(foundation::DeviceProfile::current())
    {
        // The ASSERT macros return from the enclosing function and need it to return void, so they
        // cannot stand directly in a constructor. The lambda makes room for one.
        auto write = [&](const char* name, int side, Color color) {
            ASSERT_TRUE(foundation::files::writeAtomically(_folder.path() / name, pngOfColor(side, side, color)));
        };
        // The two star files differ in colour, which tells a test which of them was loaded.
        write("star.png", 10, Color(1, 0, 0));
        write("star@2x.png", 20, Color(0, 0, 1));
        write("plain.png", 8, Color(0, 1, 0));
        write("broken.png", 8, Color(0, 1, 0));
        auto bytes = foundation::files::read(_folder.path() / "broken.png");
        // A PNG has an 8-byte signature and a 25-byte header chunk, so 30 bytes end inside that
        // chunk: the file is recognisable but cannot be decoded.
        foundation::files::writeAtomically(_folder.path() / "broken.png", bytes->substr(0, 30));
        foundation::Bundle::setMain(std::make_shared<foundation::Bundle>(_folder.path()));
        // Names cached under an earlier bundle would otherwise hide the files written here.
        Image::clearNamedCache();
    }
    ~ImageNamed() override
    {
        // The destructor body runs before the members are destroyed, so the main bundle is
        // replaced while its folder still exists.
        foundation::DeviceProfile::setCurrent(_savedProfile);
        foundation::Bundle::setMain(nullptr);
        Image::clearNamedCache();
    }
    // Clears the cache too, since an image cached under the old scale could be returned for the
    // same name.
    void setScale(double scale)
    {
        auto profile = foundation::DeviceProfile::current();
        profile.scale = scale;
        foundation::DeviceProfile::setCurrent(profile);
        Image::clearNamedCache();
    }

    testing_support::TemporaryFolder _folder;
    foundation::DeviceProfile _savedProfile;
};

TEST_F(ImageNamed, PrefersTheTwoXFileOnATwoXScreen)
{
    setScale(2);
    for (const char* name : {"star", "star.png"}) {
        auto image = Image::imageNamed(name);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->scale(), 2) << name;
        // 20 pixels at scale 2 give the same 10 x 10 points as the plain file, so layout does not
        // depend on which one is found.
        EXPECT_EQ(image->size(), gfx::Size(10, 10)) << name;
        expectColor(image->pixelAt(0, 0), Color(0, 0, 1), 0.01);
    }
    // Without a 2x file the plain one serves, at scale 1.
    auto plain = Image::imageNamed("plain.png");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->scale(), 1);
}

TEST_F(ImageNamed, UsesThePlainFileOnAOneXScreen)
{
    setScale(1);
    auto image = Image::imageNamed("star.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 1);
    expectColor(image->pixelAt(0, 0), Color(1, 0, 0), 0.01);
}

TEST_F(ImageNamed, MissingOrUnreadableGivesNothing)
{
    setScale(2);
    EXPECT_FALSE(Image::imageNamed("absent.png"));
    EXPECT_FALSE(Image::imageNamed(""));
    // Starts after the two lookups above, so whatever they log does not count.
    foundation::LogCapture capture;
    EXPECT_FALSE(Image::imageNamed("broken.png"));
    EXPECT_TRUE(capture.contains("broken.png"));
}

TEST(Image, CapInsetsOfStretchableAndResizableImages)
{
    auto image = Image::fromData(pngOfColor(40, 30, Color::white()));
    ASSERT_TRUE(image);
    auto stretchable = image->stretchableImage(20, 0);
    // One column is left to stretch between the caps, so the right cap is 40 - 20 - 1 = 19. A top
    // cap of 0 leaves the bottom at 0 as well.
    EXPECT_EQ(stretchable->capInsets(), gfx::EdgeInsets(0, 20, 0, 19));
    EXPECT_EQ(stretchable->leftCapWidth(), 20);
    // Caps that overlap are cut back so that they meet.
    auto overlapping = image->resizableImage({0, 20, 30, 35});
    // The left and right caps ask for 20 + 35 = 55 of 40 points; the left one is kept and the
    // right one cut to 20. Vertically 0 + 30 just fits the height.
    EXPECT_EQ(overlapping->capInsets(), gfx::EdgeInsets(0, 20, 30, 20));
    EXPECT_EQ(overlapping->size(), image->size());
}
