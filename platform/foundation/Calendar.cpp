#include "platform/foundation/Calendar.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>

namespace foundation {

namespace {

constexpr double millisecondsPerSecond = 1000;

// Every reading starts from a fresh calendar: the object is cheap next to what the
// screens do with its answers, and it leaves Calendar a plain value that any thread may use.
std::unique_ptr<icu::GregorianCalendar> makeCalendar(const TimeZone& timeZone)
{
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone.identifier())),
        icu::Locale::getRoot(), status);
    if (U_FAILURE(status))
        return nullptr;
    return calendar;
}

bool setDate(icu::Calendar& calendar, Date date)
{
    if (!std::isfinite(date.timeIntervalSince1970()))
        return false;
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(date.timeIntervalSince1970() * millisecondsPerSecond, status);
    return U_SUCCESS(status);
}

int field(const icu::Calendar& calendar, UCalendarDateFields name)
{
    UErrorCode status = U_ZERO_ERROR;
    int value = calendar.get(name, status);
    return U_SUCCESS(status) ? value : 0;
}

std::optional<Date> instant(icu::Calendar& calendar)
{
    UErrorCode status = U_ZERO_ERROR;
    UDate milliseconds = calendar.getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return Date::fromTimeIntervalSince1970(milliseconds / millisecondsPerSecond);
}

} // namespace

DateComponents Calendar::components(Date date) const
{
    auto calendar = makeCalendar(_timeZone);
    if (!calendar || !setDate(*calendar, date))
        return {};
    DateComponents components;
    // The extended year runs on through year 0 and before, so that no two instants of
    // different years share one.
    components.year = field(*calendar, UCAL_EXTENDED_YEAR);
    components.month = field(*calendar, UCAL_MONTH) + 1;
    components.day = field(*calendar, UCAL_DATE);
    components.hour = field(*calendar, UCAL_HOUR_OF_DAY);
    components.minute = field(*calendar, UCAL_MINUTE);
    components.second = field(*calendar, UCAL_SECOND);
    components.weekday = field(*calendar, UCAL_DAY_OF_WEEK);
    return components;
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& components) const
{
    auto calendar = makeCalendar(_timeZone);
    if (!calendar)
        return std::nullopt;
    // Strict: the 30th of February and a wall time that the clocks skip on the day summer
    // time begins name no instant.
    calendar->setLenient(false);
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, components.year);
    calendar->set(UCAL_MONTH, components.month - 1);
    calendar->set(UCAL_DATE, components.day);
    calendar->set(UCAL_HOUR_OF_DAY, components.hour);
    calendar->set(UCAL_MINUTE, components.minute);
    calendar->set(UCAL_SECOND, components.second);
    return instant(*calendar);
}

Date Calendar::startOfDay(Date date) const
{
    auto calendar = makeCalendar(_timeZone);
    if (!calendar || !setDate(*calendar, date))
        return date;
    int year = field(*calendar, UCAL_EXTENDED_YEAR);
    int month = field(*calendar, UCAL_MONTH);
    int day = field(*calendar, UCAL_DATE);
    // Where summer time begins at midnight the day starts at the first instant that its
    // clocks show; where midnight comes twice, at the first of the two.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, year);
    calendar->set(UCAL_MONTH, month);
    calendar->set(UCAL_DATE, day);
    return instant(*calendar).value_or(date);
}

int Calendar::daysBetween(Date from, Date to) const
{
    // Julian day numbers count calendar days whatever their length, so a 23- or 25-hour
    // day is one day.
    auto calendar = makeCalendar(_timeZone);
    if (!calendar || !setDate(*calendar, from))
        return 0;
    int fromDay = field(*calendar, UCAL_JULIAN_DAY);
    if (!setDate(*calendar, to))
        return 0;
    return field(*calendar, UCAL_JULIAN_DAY) - fromDay;
}

} // namespace foundation
