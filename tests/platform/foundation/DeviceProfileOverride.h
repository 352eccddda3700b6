#pragma once

#include "platform/foundation/DeviceProfile.h"

#include <string>

// Gives the device another locale and time zone for the life of a test, then puts the
// earlier profile back so that no test sees another's device.
class DeviceProfileOverride {
public:
    DeviceProfileOverride(std::string localeIdentifier, std::string timeZoneIdentifier)
        : _saved(foundation::DeviceProfile::current())
    {
        auto profile = _saved;
        profile.localeIdentifier = std::move(localeIdentifier);
        profile.timeZoneIdentifier = std::move(timeZoneIdentifier);
        foundation::DeviceProfile::setCurrent(profile);
    }
    ~DeviceProfileOverride() { foundation::DeviceProfile::setCurrent(_saved); }
    DeviceProfileOverride(const DeviceProfileOverride&) = delete;
    DeviceProfileOverride& operator=(const DeviceProfileOverride&) = delete;

private:
    foundation::DeviceProfile _saved;
};
