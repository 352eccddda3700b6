/*
 * Loads each listed picture by name from the resources directory at scales 1 and 2 and checks its
 * size in points and its scale. The device profile, main bundle and picture cache are shared by
 * the process, so they are set up for each scale and put back at the end.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The application bundle carries the kit's and the list's pictures at both scales, with
// the same size in points. The no-internet bar's background is 1024 points wide so that
// its aspect-fill placement only ever crops it at the sides.
TEST(KitPictures, ApplicationBundleHoldsThemAtBothScales)
{
    struct Picture {
        const char* name;
        gfx::Size size;
    };
    const Picture pictures[] = {
        {"zn_bar_red_background.png", {1024, 40}},
        {"zn_warning.png", {24, 19}},
        {"KestravaDropdownArrow.png", {8, 4}},
        {"SVCategoriesButton.png", {40, 35}},
        {"SVCategoriesButton_pushed.png", {40, 35}},
        {"SVBackButton.png", {50, 44}},
        {"SVBackButton_pressed.png", {50, 44}},
        {"KestravaArticleAngleStar.png", {50, 50}},
        {"KestravaPiconStarOn.png", {32, 32}},
        {"KestravaPiconStarOff.png", {32, 32}},
        {"KestravaStarOn.png", {30, 30}},
        {"KestravaStarOff.png", {30, 30}},
        {"grayStar-iPad.png", {30, 30}},
        {"whiteStar-iPad.png", {30, 30}},
        {"comments.png", {12, 12}},
        {"comments_white.png", {12, 12}},
        {"tv.png", {15, 15}},
        {"shareButton.png", {40, 40}},
        {"KestravaFacebook.png", {40, 40}},
        {"KestravaTwitter.png", {40, 40}},
        {"KestravaMail.png", {40, 40}},
        {"KestravaGrayTag.png", {125, 40}},
        {"SVPlaceholder.png", {320, 220}},
        {"SVBackground.png", {320, 480}},
        {"SVBackground-568h.png", {320, 568}},
        {"grayCellBackground.png", {320, 44}},
        {"editCellBackground.png", {320, 75}},
        // The welcome overlay's, as large as the screen below the status bar.
        {"SVMainWelcomeScreen_iPhone.png", {320, 460}},
        {"SVMainWelcomeScreen_iPad.png", {768, 1004}},
        {"SVMainWelcomeLandscapeScreen_iPad.png", {1024, 748}},
        {"SVArticleWelcomeScreen_iPhone.png", {320, 460}},
        {"SVArticleWelcomeScreen_iPad.png", {768, 1004}},
        {"SVArticleWelcomeLandscapeScreen_iPad.png", {1024, 748}},
    };
    // Without the variable the resources are looked for below the current directory, so the test
    // then has to run from the source root.
    const char* source = std::getenv("KESTRAVA_SOURCE_DIR");
    const auto resources = std::filesystem::path(source ? source : ".") / "resources";
    const auto saved = foundation::DeviceProfile::current();
    for (double scale : {1.0, 2.0}) {
        // Starts from the saved profile, so the scale is the only thing that changes.
        auto profile = saved;
        profile.scale = scale;
        foundation::DeviceProfile::setCurrent(profile);
        foundation::Bundle::setMain(std::make_shared<foundation::Bundle>(resources));
        // Pictures are cached by name, so those of the first scale must go before the same names
        // are asked for at the second.
        gfx::Image::clearNamedCache();
        for (const auto& picture : pictures) {
            auto image = gfx::Image::imageNamed(picture.name);
            ASSERT_TRUE(image) << picture.name << " at " << scale;
            // Sizes are in points and stay the same at both scales. The warning sign of 24 by 19
            // points therefore needs 48 by 38 pixels at scale 2.
            EXPECT_EQ(image->size(), picture.size) << picture.name;
            EXPECT_EQ(image->scale(), scale) << picture.name;
        }
    }
    // Puts the shared state back, so tests that run later do not find scale 2 or this bundle.
    foundation::DeviceProfile::setCurrent(saved);
    foundation::Bundle::setMain(nullptr);
    gfx::Image::clearNamedCache();
}

} // namespace
