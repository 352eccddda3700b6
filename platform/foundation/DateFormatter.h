#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// Dates as text with ICU patterns (the same pattern language as phones' formatters),
// in a locale and a time zone (the device's by default). Parsing is strict: text that does
// not match the whole pattern gives no date.
class DateFormatter {
public:
    enum class Style { None, Short, Medium, Long, Full };

    DateFormatter();
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    void setDateFormat(std::string pattern);
    void setDateStyle(Style style);
    void setTimeStyle(Style style);
    void setLocale(Locale locale);
    void setTimeZone(TimeZone timeZone);

    std::string stringFromDate(Date date) const;
    std::optional<Date> dateFromString(std::string_view text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace foundation
