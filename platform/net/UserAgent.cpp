/*
 * Builds the User-Agent text from the bundle's info dictionary, the device profile and the locale.
 * The helpers read each entry as optional text, so that one that is missing, empty or of the wrong
 * type counts as absent and the next choice applies.
 */
#include "platform/net/UserAgent.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"

#include <fmt/format.h>

namespace net {

namespace {

std::optional<std::string> nonEmptyString(const foundation::Value& value)
{
    const std::string* text = value.string();
    if (!text || text->empty())
        return std::nullopt;
    return *text;
}

// A hand-written Info.plist may hold a version as a number.
std::optional<std::string> versionString(const foundation::Value& value)
{
    if (value.isInteger() || value.isReal())
        return value.stringValue();
    return nonEmptyString(value);
}

} // namespace

const std::optional<std::string>& UserAgent::defaultUserAgentString()
{
    // Initialised once, even when several threads come here first together; a locale changed later
    // in the run is not picked up.
    static const std::optional<std::string> userAgent = userAgentString(
        foundation::Bundle::main().infoDictionary(), foundation::DeviceProfile::current(),
        foundation::Locale::current().identifier());
    return userAgent;
}

std::optional<std::string> UserAgent::userAgentString(const foundation::Value& infoDictionary,
    const foundation::DeviceProfile& device, const std::string& localeIdentifier)
{
    auto name = nonEmptyString(infoDictionary["CFBundleDisplayName"]);
    if (!name)
        name = nonEmptyString(infoDictionary["CFBundleName"]);
    // Only a missing name leaves the request without this text; a missing version does not.
    if (!name)
        return std::nullopt;

    const auto shortVersion = versionString(infoDictionary["CFBundleShortVersionString"]);
    const auto bundleVersion = versionString(infoDictionary["CFBundleVersion"]);
    std::string version;
    // Short version 1.2 with bundle version 345 gives "1.2 rv:345"; when both are 1.2 it is
    // written once.
    if (shortVersion && bundleVersion && *shortVersion != *bundleVersion)
        version = fmt::format("{} rv:{}", *shortVersion, *bundleVersion);
    else
        version = shortVersion.value_or(bundleVersion.value_or(""));

    return fmt::format("{} {} ({}; {} {}; {})", *name, version, device.model, device.systemName,
        device.systemVersion, localeIdentifier);
}

} // namespace net
