/*
 * Writes and reads day keys with one formatter, set up in the constructor, so both directions
 * share the pattern and the locale.
 */
#include "store/DayKeyFormatter.h"

DayKeyFormatter::DayKeyFormatter()
{
    _formatter.setLocale(foundation::Locale::posix());
    _formatter.setTimeZone(foundation::TimeZone::current());
    _formatter.setDateFormat("yyyy-MM-dd");
}

std::string DayKeyFormatter::keyForDate(const std::optional<foundation::Date>& date) const
{
    if (!date)
        return "0000-00-00";
    return _formatter.stringFromDate(*date);
}

std::optional<foundation::Date> DayKeyFormatter::dateForKey(std::string_view key) const
{
    return _formatter.dateFromString(key);
}
