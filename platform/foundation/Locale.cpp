#include "platform/foundation/Locale.h"

#include "platform/foundation/DeviceProfile.h"

#include <unicode/timezone.h>

#include <memory>

namespace foundation {

Locale Locale::current()
{
    return Locale(DeviceProfile::current().localeIdentifier);
}

TimeZone TimeZone::current()
{
    // A profile given an identifier that ICU does not know (a typo on the command line)
    // still gets a zone, so that every date reads the same everywhere in the run.
    return named(DeviceProfile::current().timeZoneIdentifier).value_or(utc());
}

std::optional<TimeZone> TimeZone::named(const std::string& identifier)
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return std::nullopt;
    return TimeZone(identifier);
}

} // namespace foundation
