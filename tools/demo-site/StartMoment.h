#pragma once

#include <chrono>
#include <string>

namespace demosite {

// The local day and time at which the site started. Post dates are counted back from
// it, so the reader always shows posts of "today" and "yesterday" whatever the day.
struct StartMoment {
    std::chrono::year_month_day day;
    std::chrono::seconds timeOfDay{0};

    static StartMoment now();
    // "yyyy-MM-dd HH:mm:ss" of the moment `daysBack` days before the start day, at
    // `timeOfDay` of that day.
    std::string localText(int daysBack, std::chrono::seconds timeOfDay) const;
};

} // namespace demosite
