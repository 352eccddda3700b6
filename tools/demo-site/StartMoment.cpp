/*
 * Reads the local wall clock once and formats dates counted back from that day.
 */
#include "tools/demo-site/StartMoment.h"

#include <cstdio>
#include <ctime>

namespace demosite {

StartMoment StartMoment::now()
{
    std::time_t seconds = std::time(nullptr);
    std::tm local {};
    localtime_r(&seconds, &local);
    StartMoment moment;
    // std::tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
    moment.day = std::chrono::year_month_day(std::chrono::year(local.tm_year + 1900),
        std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
        std::chrono::day(static_cast<unsigned>(local.tm_mday)));
    moment.timeOfDay = std::chrono::seconds(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    return moment;
}

std::string StartMoment::localText(int daysBack, std::chrono::seconds time) const
{
    // Subtracting on the serial day count carries across months and years: one day before
    // 2024-03-01 is 2024-02-29.
    std::chrono::year_month_day date(std::chrono::sys_days(day) - std::chrono::days(daysBack));
    long long total = time.count();
    char text[64];
    // 3725 seconds give 01:02:05. Hours are not wrapped at 24.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld:%02lld", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), total / 3600, total / 60 % 60,
        total % 60);
    return text;
}

} // namespace demosite
