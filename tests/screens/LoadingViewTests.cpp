/*
 * Lays out the loading view for several devices and ways of holding them, and compares its launch
 * picture, text row and activity wheel with a table of expected values.
 */
#include "platform/graphics/Image.h"
#include "platform/ui/Device.h"
#include "screens/LoadingView.h"
#include "tests/app/AppFixture.h"

#include <gtest/gtest.h>

namespace {

using LoadingViewTest = app_testing::AppTest;

// The picture follows the device as it is held; lying flat counts as portrait.
TEST_F(LoadingViewTest, ShowsTheLaunchImageOfTheDeviceAsItIsHeldWithTheTextRowBelow)
{
    struct Case {
        foundation::DeviceProfile device;
        ui::DeviceOrientation held;
        const char* image;
        double textRowY;
        double fontSize;
    };
    // The text row follows the device and the way it is held, not the view's size: the frame is
    // 320 by 460 in every case, yet the row lies at 400, 690 or 940.
    const Case cases[] = {
        {foundation::DeviceProfile::iphone(), ui::DeviceOrientation::Portrait, "Default.png", 400, 20},
        {foundation::DeviceProfile::iphone4inch(), ui::DeviceOrientation::Portrait, "Default.png", 400, 20},
        {foundation::DeviceProfile::ipad(), ui::DeviceOrientation::Portrait, "Default-iPad.png", 940, 30},
        {foundation::DeviceProfile::ipad(), ui::DeviceOrientation::LandscapeLeft, "Default-Landscape-iPad.png", 690, 30},
        {foundation::DeviceProfile::ipad(), ui::DeviceOrientation::FaceUp, "Default-iPad.png", 940, 30},
    };
    for (const auto& c : cases) {
        // Device and orientation are set before the view is made, so that both its creation and
        // its layout see them.
        setDevice(c.device);
        ui::Device::current().setOrientation(c.held);
        auto view = LoadingView::initWithFrame(gfx::Rect(0, 0, 320, 460));
        view->layoutSubviews();
        ASSERT_TRUE(view->imageView()->image()) << c.image;
        EXPECT_EQ(view->imageView()->image(), gfx::Image::imageNamed(c.image)) << c.image;
        EXPECT_EQ(view->imageView()->frame(), gfx::Rect(0, 0, 320, 460));
        EXPECT_EQ(view->imageView()->contentMode(), ui::ContentMode::Top);
        EXPECT_EQ(view->textField()->frame(), gfx::Rect(20, c.textRowY, 300, 40)) << c.image;
        EXPECT_EQ(view->textField()->font().pointSize(), c.fontSize);
        EXPECT_EQ(view->wheel()->frame().origin, gfx::Point(20, c.textRowY));
        EXPECT_TRUE(view->wheel()->isAnimating());
    }
    // The orientation belongs to the shared device object, so it is put back for the tests that
    // follow.
    ui::Device::current().setOrientation(ui::DeviceOrientation::Portrait);
}

} // namespace
