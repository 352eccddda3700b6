/*
 * Checks two sides of the keyboard: the frames it computes for a device and orientation, and the
 * notifications it posts as text fields gain and lose the first responder. The frame table calls
 * the static functions directly and needs no window. The other tests tap a field in the fixture's
 * window, step time with kit::advance, and compare what the observers have gathered in one shared
 * list. That list keeps growing, so a test that moves on to a second phase clears it first.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/TextField.h"
#include "tests/platform/ui/UIFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;
namespace kit = ui::testing;
using foundation::DeviceProfile;
using foundation::InterfaceOrientation;

TEST(KeyboardFrames, SitOnTheInterfacesBottomEdgeInPortraitScreenCoordinates)
{
    // Both rectangles stay in portrait screen coordinates, so in landscape the keyboard's height
    // appears as the rectangle's width. The hidden frame is the shown one pushed past the
    // interface's bottom by that height: 264 + 216 = 480 on the phone in portrait, and 158 + 162 =
    // 320 in LandscapeLeft.
    struct Case {
        DeviceProfile device;
        InterfaceOrientation orientation;
        gfx::Rect shown;
        gfx::Rect hidden;
    };
    const Case cases[] = {
        {DeviceProfile::iphone(), InterfaceOrientation::Portrait, {0, 264, 320, 216}, {0, 480, 320, 216}},
        {DeviceProfile::iphone4inch(), InterfaceOrientation::Portrait, {0, 352, 320, 216}, {0, 568, 320, 216}},
        {DeviceProfile::iphone(), InterfaceOrientation::PortraitUpsideDown, {0, 0, 320, 216}, {0, -216, 320, 216}},
        // Home button on the right: the interface's bottom is the screen's left edge.
        {DeviceProfile::iphone(), InterfaceOrientation::LandscapeRight, {0, 0, 162, 480}, {-162, 0, 162, 480}},
        {DeviceProfile::iphone(), InterfaceOrientation::LandscapeLeft, {158, 0, 162, 480}, {320, 0, 162, 480}},
        {DeviceProfile::ipad(), InterfaceOrientation::Portrait, {0, 760, 768, 264}, {0, 1024, 768, 264}},
        {DeviceProfile::ipad(), InterfaceOrientation::LandscapeRight, {0, 0, 352, 1024}, {-352, 0, 352, 1024}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Keyboard::shownFrame(c.device, c.orientation), c.shown) << c.device.model << int(c.orientation);
        EXPECT_EQ(Keyboard::hiddenFrame(c.device, c.orientation), c.hidden) << c.device.model << int(c.orientation);
    }
}

namespace {

class KeyboardNotifications : public testing_support::UIFixture {
protected:
    KeyboardNotifications()
    {
        // One observer per name writes to the same list, so received holds the four kinds in the
        // order they were posted. The null second argument names no particular sender.
        for (const char* name : {KeyboardWillShowNotification, KeyboardDidShowNotification, KeyboardWillHideNotification,
                 KeyboardDidHideNotification}) {
            tokens.push_back(foundation::NotificationCenter::defaultCenter().addObserver(name, nullptr,
                [this](const foundation::Notification& n) { received.push_back(n); }));
        }
        window->addSubview(field);
        window->addSubview(otherField);
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> list;
        for (const auto& n : received)
            list.push_back(n.name);
        return list;
    }

    std::shared_ptr<TextField> field = std::make_shared<TextField>(gfx::Rect(10, 10, 200, 30));
    std::shared_ptr<TextField> otherField = std::make_shared<TextField>(gfx::Rect(10, 60, 200, 30));
    std::vector<foundation::Notification> received;
    // Declared after received, so the tokens are destroyed before the list that the observers'
    // lambdas write to through this.
    std::vector<foundation::ObservationToken> tokens;
};

} // namespace

TEST_F(KeyboardNotifications, FieldTakingTheFirstResponderShowsTheKeyboardAndGivingItUpHidesIt)
{
    kit::tap(field);
    // A fatal check, because the next line indexes received[0].
    ASSERT_EQ(names(), (std::vector<std::string>{KeyboardWillShowNotification}));
    // This refers into received, so it may only be used until the next notification is appended:
    // the advance below adds one and can move the vector's storage.
    const auto& info = received[0].userInfo;
    EXPECT_EQ(Keyboard::frameForKey(info, KeyboardFrameBeginUserInfoKey), gfx::Rect(0, 480, 320, 216));
    EXPECT_EQ(Keyboard::frameForKey(info, KeyboardFrameEndUserInfoKey), gfx::Rect(0, 264, 320, 216));
    EXPECT_DOUBLE_EQ(info[KeyboardAnimationDurationUserInfoKey].doubleValue(), Keyboard::animationDuration);
    EXPECT_TRUE(info[KeyboardAnimationCurveUserInfoKey].isNumber());

    kit::advance(Keyboard::animationDuration);
    EXPECT_EQ(names(), (std::vector<std::string>{KeyboardWillShowNotification, KeyboardDidShowNotification}));

    received.clear();
    field->resignFirstResponder();
    // The hide gets a zero-length step and then its full animation time. The names are compared
    // only after both, so the test does not fix in which step each one is posted.
    kit::advance(0);
    kit::advance(Keyboard::animationDuration);
    ASSERT_EQ(names(), (std::vector<std::string>{KeyboardWillHideNotification, KeyboardDidHideNotification}));
    EXPECT_EQ(Keyboard::frameForKey(received[0].userInfo, KeyboardFrameBeginUserInfoKey), gfx::Rect(0, 264, 320, 216));
    EXPECT_EQ(Keyboard::frameForKey(received[0].userInfo, KeyboardFrameEndUserInfoKey), gfx::Rect(0, 480, 320, 216));
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(KeyboardNotifications, MovingBetweenFieldsKeepsTheKeyboardUpAndAnnouncesItAgain)
{
    kit::tap(field);
    // Long enough for the first showing to finish, so its did-show notification is cleared along
    // with its will-show and cannot be mistaken for the second field's.
    kit::advance(1);
    received.clear();
    kit::tap(otherField);
    kit::advance(1);
    // The full list is compared, so a hide posted while the first field hands over to the second
    // would fail here.
    EXPECT_EQ(names(), (std::vector<std::string>{KeyboardWillShowNotification, KeyboardDidShowNotification}));
    EXPECT_EQ(Keyboard::frameForKey(received[0].userInfo, KeyboardFrameBeginUserInfoKey), gfx::Rect(0, 264, 320, 216))
        << "it starts from where it stands";
    EXPECT_TRUE(Keyboard::shared().isVisible());
}

TEST_F(KeyboardNotifications, LandscapeKeyboardIsAsWideAsTheScreenIsHigh)
{
    // The orientation must change before the tap, since the frames are worked out for the keyboard
    // that the tap brings up. Either landscape gives 162 x 480, so the size alone does not tell
    // the two apart.
    Device::current().setOrientation(DeviceOrientation::LandscapeLeft);
    kit::tap(field);
    // Unlike received[0], at(0) throws when nothing was posted, so a missing notification fails
    // the test instead of reading past the end.
    gfx::Rect begin = Keyboard::frameForKey(received.at(0).userInfo, KeyboardFrameBeginUserInfoKey);
    // The comments screen reads the keyboard's height from the begin frame's width here.
    EXPECT_EQ(begin.width(), 162);
    EXPECT_EQ(begin.height(), 480);
}
