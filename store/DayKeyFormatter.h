#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"

#include <optional>
#include <string>
#include <string_view>

// The keys of the lists' day sections: the publication day as "yyyy-MM-dd" in the
// device's time zone. The keys are compared as strings to order the days, so they are
// written with the Gregorian calendar and Western digits whatever the device's locale;
// an article without a date gets "0000-00-00", which comes after every day.
class DayKeyFormatter {
public:
    DayKeyFormatter();

    std::string keyForDate(const std::optional<foundation::Date>& date) const;
    // The start of the key's day; nothing for the sticky key or any other text that is
    // not a day key.
    std::optional<foundation::Date> dateForKey(std::string_view key) const;

private:
    foundation::DateFormatter _formatter;
};
