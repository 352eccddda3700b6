#include "platform/foundation/DateFormatter.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <cstdint>

namespace foundation {

namespace {

constexpr double millisecondsPerSecond = 1000;

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style)
{
    switch (style) {
    case DateFormatter::Style::None:
        return icu::DateFormat::kNone;
    case DateFormatter::Style::Short:
        return icu::DateFormat::kShort;
    case DateFormatter::Style::Medium:
        return icu::DateFormat::kMedium;
    case DateFormatter::Style::Long:
        return icu::DateFormat::kLong;
    case DateFormatter::Style::Full:
        return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

icu::TimeZone* icuTimeZone(const std::string& identifier)
{
    return icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier));
}

// The whole text, and nothing but a valid date: ICU alone stops at the end of the pattern
// and accepts what follows. (Like a phone's formatter it still lets blanks precede a
// field; a blank in the pattern must be a blank in the text.)
std::optional<UDate> parseWhole(const icu::DateFormat& format, const icu::UnicodeString& text)
{
    icu::ParsePosition position(0);
    UDate date = format.parse(text, position);
    if (position.getErrorIndex() != -1 || position.getIndex() != text.length())
        return std::nullopt;
    return date;
}

void makeStrict(icu::DateFormat& format)
{
    UErrorCode status = U_ZERO_ERROR;
    format.setLenient(false);
    format.setBooleanAttribute(UDAT_PARSE_ALLOW_WHITESPACE, false, status);
    format.setBooleanAttribute(UDAT_PARSE_ALLOW_NUMERIC, false, status);
    format.setBooleanAttribute(UDAT_PARSE_PARTIAL_LITERAL_MATCH, false, status);
    format.setBooleanAttribute(UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH, false, status);
}

} // namespace

struct DateFormatter::Impl {
    std::string pattern;
    Style dateStyle = Style::None;
    Style timeStyle = Style::None;
    // The latest of setDateFormat and setDateStyle/setTimeStyle decides, as phones do:
    // a formatter made for a pattern can be switched to a style.
    bool usesStyles = false;
    Locale locale = Locale::current();
    TimeZone timeZone = TimeZone::current();
    // Rebuilt by every setter, so that formatting and parsing only read it: ICU's const
    // operations may run on several threads at once.
    std::unique_ptr<icu::DateFormat> format;

    void rebuild();
    std::optional<UDate> parseSkippedWallTime(const icu::UnicodeString& text) const;
};

void DateFormatter::Impl::rebuild()
{
    format.reset();
    icu::Locale icuLocale(locale.identifier().c_str());
    if (usesStyles) {
        if (dateStyle == Style::None && timeStyle == Style::None)
            return;
        format.reset(icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), icuLocale));
    } else {
        if (pattern.empty())
            return;
        UErrorCode status = U_ZERO_ERROR;
        auto simple = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), icuLocale, status);
        if (U_SUCCESS(status))
            format = std::move(simple);
    }
    if (!format)
        return;
    format->adoptTimeZone(icuTimeZone(timeZone.identifier()));
    makeStrict(*format);
}

// A wall time that the clocks skip where summer time begins (02:30 in Rome on its first
// day, midnight in São Paulo) is still what the writer's clock showed: it reads in the
// offset before the change (02:30 becomes 03:30 summer time), which keeps the posts of that
// hour in order instead of losing their dates. Only a text that is valid in every other
// respect gets this reading, which is what the parse in UTC, a zone without gaps, proves.
std::optional<UDate> DateFormatter::Impl::parseSkippedWallTime(const icu::UnicodeString& text) const
{
    std::unique_ptr<icu::DateFormat> gapless(format->clone());
    if (!gapless)
        return std::nullopt;
    gapless->adoptTimeZone(icu::TimeZone::getGMT()->clone());
    if (!parseWhole(*gapless, text))
        return std::nullopt;

    std::unique_ptr<icu::DateFormat> shifted(format->clone());
    std::unique_ptr<icu::Calendar> calendar(format->getCalendar()->clone());
    if (!shifted || !calendar)
        return std::nullopt;
    calendar->setLenient(true);
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    shifted->adoptCalendar(calendar.release());
    return parseWhole(*shifted, text);
}

DateFormatter::DateFormatter()
    : _impl(std::make_unique<Impl>())
{
}

DateFormatter::~DateFormatter() = default;

void DateFormatter::setDateFormat(std::string pattern)
{
    _impl->pattern = std::move(pattern);
    _impl->usesStyles = false;
    _impl->rebuild();
}

void DateFormatter::setDateStyle(Style style)
{
    _impl->dateStyle = style;
    _impl->usesStyles = true;
    _impl->rebuild();
}

void DateFormatter::setTimeStyle(Style style)
{
    _impl->timeStyle = style;
    _impl->usesStyles = true;
    _impl->rebuild();
}

void DateFormatter::setLocale(Locale locale)
{
    _impl->locale = std::move(locale);
    _impl->rebuild();
}

void DateFormatter::setTimeZone(TimeZone timeZone)
{
    _impl->timeZone = std::move(timeZone);
    _impl->rebuild();
}

std::string DateFormatter::stringFromDate(Date date) const
{
    if (!_impl->format || !std::isfinite(date.timeIntervalSince1970()))
        return {};
    icu::UnicodeString text;
    _impl->format->format(date.timeIntervalSince1970() * millisecondsPerSecond, text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const
{
    if (!_impl->format || text.size() > size_t(INT32_MAX))
        return std::nullopt;
    // Bytes that are not UTF-8 become U+FFFD, which no pattern matches.
    auto unicodeText = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    auto milliseconds = parseWhole(*_impl->format, unicodeText);
    if (!milliseconds)
        milliseconds = _impl->parseSkippedWallTime(unicodeText);
    if (!milliseconds)
        return std::nullopt;
    return Date::fromTimeIntervalSince1970(*milliseconds / millisecondsPerSecond);
}

} // namespace foundation
