/*
 * Holds the one device profile that the process shares, and builds the presets as changes to the
 * default phone. setCurrent assigns into that shared object, so a reference obtained from
 * current() stays valid and shows the new values.
 */
#include "platform/foundation/DeviceProfile.h"

namespace foundation {

namespace {

DeviceProfile& currentProfile()
{
    // Built on first use, so it is ready even for code that runs during static initialization.
    static DeviceProfile profile;
    return profile;
}

} // namespace

bool isLandscape(InterfaceOrientation orientation)
{
    return orientation == InterfaceOrientation::LandscapeLeft || orientation == InterfaceOrientation::LandscapeRight;
}

DeviceProfile DeviceProfile::iphone()
{
    return DeviceProfile();
}

DeviceProfile DeviceProfile::iphone4inch()
{
    DeviceProfile profile;
    profile.screenHeight = 568;
    return profile;
}

DeviceProfile DeviceProfile::ipad()
{
    DeviceProfile profile;
    profile.idiom = UserInterfaceIdiom::Pad;
    profile.model = "iPad";
    profile.screenWidth = 768;
    profile.screenHeight = 1024;
    return profile;
}

// Names are matched exactly, case included; for an unknown one the caller's profile is left
// untouched.
bool DeviceProfile::named(const std::string& name, DeviceProfile& profile)
{
    if (name == "iphone")
        profile = iphone();
    else if (name == "iphone-4inch")
        profile = iphone4inch();
    else if (name == "ipad")
        profile = ipad();
    else
        return false;
    return true;
}

const DeviceProfile& DeviceProfile::current()
{
    return currentProfile();
}

void DeviceProfile::setCurrent(DeviceProfile profile)
{
    currentProfile() = std::move(profile);
}

} // namespace foundation
