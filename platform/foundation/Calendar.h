#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"

#include <optional>

namespace foundation {

struct DateComponents {
    int year = 0;
    int month = 0;   // 1-12
    int day = 0;     // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0; // 1 = Sunday
};

// The Gregorian calendar in a time zone.
class Calendar {
public:
    explicit Calendar(TimeZone timeZone) : _timeZone(std::move(timeZone)) {}
    // Gregorian in the device's time zone.
    static Calendar current() { return Calendar(TimeZone::current()); }

    const TimeZone& timeZone() const { return _timeZone; }
    DateComponents components(Date date) const;
    // Nothing for components that name no instant.
    std::optional<Date> dateFromComponents(const DateComponents& components) const;
    Date startOfDay(Date date) const;
    // Whole calendar days from the day of `from` to the day of `to` (DST days count once).
    int daysBetween(Date from, Date to) const;

private:
    TimeZone _timeZone;
};

} // namespace foundation
