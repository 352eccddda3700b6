#pragma once

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Value.h"

#include <optional>
#include <string>

namespace net {

// The "User-Agent" that every request sends: "<name> <version> (<model>; <system name>
// <system version>; <locale>)".
class UserAgent {
public:
    // Built once per run from the main bundle, the device profile and the current locale;
    // nothing when the bundle's name cannot be read. Thread-safe.
    static const std::optional<std::string>& defaultUserAgentString();

    // The name is "CFBundleDisplayName", else "CFBundleName". The version is
    // "CFBundleShortVersionString", or "<short> rv:<bundle version>" when "CFBundleVersion"
    // differs from it, or the bundle version alone without a short version.
    static std::optional<std::string> userAgentString(const foundation::Value& infoDictionary,
        const foundation::DeviceProfile& device, const std::string& localeIdentifier);
};

} // namespace net
