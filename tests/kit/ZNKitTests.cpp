/*
 * Tries one, two and three pixels per point on the shared device profile, expects only two to
 * count as retina, and puts the saved profile back afterwards.
 */
#include "kit/ZNKit.h"
#include "platform/foundation/DeviceProfile.h"

#include <gtest/gtest.h>

TEST(ZNKit, RetinaDisplayHasExactlyTwoPixelsPerPoint)
{
    const auto saved = foundation::DeviceProfile::current();
    for (auto [scale, retina] : {std::pair {1.0, false}, {2.0, true}, {3.0, false}}) {
        auto profile = saved;
        profile.scale = scale;
        foundation::DeviceProfile::setCurrent(profile);
        EXPECT_EQ(ZNKit::isRetinaDisplay(), retina) << scale;
    }
    foundation::DeviceProfile::setCurrent(saved);
}
