/*
 * Checks the built-in device profiles, looked up by name into a caller's object, and the helpers
 * that classify idiom and orientation.
 */
#include "platform/foundation/DeviceProfile.h"

#include <gtest/gtest.h>

using foundation::DeviceProfile;
using foundation::InterfaceOrientation;

TEST(DeviceProfile, NamedProfilesDescribeTheirDevice)
{
    DeviceProfile profile;
    ASSERT_TRUE(DeviceProfile::named("ipad", profile));
    EXPECT_TRUE(profile.isPad());
    EXPECT_EQ(profile.model, "iPad");
    EXPECT_EQ(profile.screenWidth, 768);
    ASSERT_TRUE(DeviceProfile::named("iphone-4inch", profile));
    EXPECT_FALSE(profile.isPad());
    EXPECT_EQ(profile.screenHeight, 568);
    ASSERT_TRUE(DeviceProfile::named("iphone", profile));
    EXPECT_EQ(profile.screenHeight, 480);
    // An unknown name returns false and leaves the output alone, so the height is still the 480 of
    // the iPhone profile loaded before.
    EXPECT_FALSE(DeviceProfile::named("watch", profile));
    EXPECT_EQ(profile.screenHeight, 480);
}

TEST(DeviceProfile, ADeviceThatCannotTellItsIdiomCountsAsAPhone)
{
    DeviceProfile profile;
    // isPad() needs a definite pad idiom; an unspecified one isn't enough.
    profile.idiom = foundation::UserInterfaceIdiom::Unspecified;
    EXPECT_FALSE(profile.isPad());
}

TEST(DeviceProfile, OnlyTheTwoLandscapeOrientationsAreLandscape)
{
    // Upside down is still portrait, so it must not count as landscape.
    EXPECT_FALSE(foundation::isLandscape(InterfaceOrientation::Portrait));
    EXPECT_FALSE(foundation::isLandscape(InterfaceOrientation::PortraitUpsideDown));
    EXPECT_TRUE(foundation::isLandscape(InterfaceOrientation::LandscapeLeft));
    EXPECT_TRUE(foundation::isLandscape(InterfaceOrientation::LandscapeRight));
}
