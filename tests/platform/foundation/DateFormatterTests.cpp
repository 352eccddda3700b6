/*
 * Checks how a formatter turns text into dates and dates into text. The result depends on the
 * pattern or style, the locale and the time zone, and each of these can be changed on a formatter
 * already in use. Without an explicit zone the device's zone applies, so most tests install a
 * DeviceProfileOverride before making the formatter. Parsing yields an optional date that is empty
 * when the text doesn't fit, and formatting without a pattern or style yields an empty string.
 */
#include "platform/foundation/DateFormatter.h"
#include "tests/platform/foundation/DeviceProfileOverride.h"

#include <gtest/gtest.h>

using foundation::Date;
using foundation::DateFormatter;
using foundation::Locale;
using foundation::TimeZone;

namespace {

Date at(double seconds)
{
    return Date::fromTimeIntervalSince1970(seconds);
}

// 2013-12-31 00:30 in Rome: still 30 December in UTC, and already in week 1 of 2014.
const Date newYearsEveEarly = at(1388446200);
// 2013-12-31 23:50 in Rome.
const Date newYearsEveLate = at(1388530200);

} // namespace

// The posts reply's "date": the plugin's local time, read as the device's local time.
TEST(DateFormatter, ReadsThePostsReplyDateInTheDevicesTimeZone)
{
    struct Case {
        const char* timeZone;
        double expected;
    };
    // The same text names two instants: 10:00 is 08:00 UTC in Rome and 14:00 UTC in New York,
    // 21600 seconds apart.
    const Case cases[] = {{"Europe/Rome", 1336032000}, {"America/New_York", 1336053600}};
    for (const auto& c : cases) {
        DeviceProfileOverride device("en_US", c.timeZone);
        DateFormatter formatter;
        formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
        // The Italian locale doesn't bring an Italian zone with it: the New York row still reads
        // New York time.
        formatter.setLocale(Locale("it_IT"));
        EXPECT_EQ(formatter.dateFromString("2012-05-03 10:00:00"), at(c.expected)) << c.timeZone;
        EXPECT_EQ(formatter.stringFromDate(at(c.expected)), "2012-05-03 10:00:00") << c.timeZone;
    }
}

TEST(DateFormatter, GivesNoDateForTextThatDoesNotMatchThePatternExactly)
{
    DeviceProfileOverride device("en_US", "Europe/Rome");
    DateFormatter formatter;
    formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
    formatter.setLocale(Locale("it_IT"));
    // The rows cover wrong separators, trailing characters after a full match, missing fields,
    // text that is no date, fields out of range and bytes that aren't valid UTF-8. A parser that
    // stopped after a matching prefix would accept the rows with something appended.
    const char* texts[] = {
        "2012-05-03T10:00:00",
        "2012-05-03 10:00:00 ",
        "2012-05-03 10:00:00Z",
        "2012-05-03 10:00:00+02:00",
        "2012-05-03 10:00:00garbage",
        "2012-05-03 10:00",
        "2012-05-03",
        "",
        "null",
        "2012-02-30 10:00:00",
        "2012-13-03 10:00:00",
        "2012-05-03 24:00:00",
        "2012-05-03 10:60:00",
        "2012/05/03 10:00:00",
        "2012-05-03 10:00:\xff\xfe",
    };
    for (const char* text : texts)
        EXPECT_FALSE(formatter.dateFromString(text)) << '"' << text << '"';
}

TEST(DateFormatter, ReadsAWallTimeThatTheClocksSkipInTheOffsetBeforeTheChange)
{
    DeviceProfileOverride device("it_IT", "Europe/Rome");
    DateFormatter formatter;
    formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
    // 02:30 on 2012-03-25 is 03:30 summer time, and 02:15 still comes before it.
    EXPECT_EQ(formatter.dateFromString("2012-03-25 02:30:00"), at(1332639000));
    // Both times are read at Rome's winter offset of +1 hour, so 02:30 becomes 01:30 UTC and 02:15
    // lies 900 seconds before it. Calendar::dateFromComponents refuses the same 02:30.
    EXPECT_EQ(formatter.dateFromString("2012-03-25 02:15:00"), at(1332639000 - 900));

    formatter.setDateFormat("yyyy-MM-dd");
    formatter.setTimeZone(*TimeZone::named("America/Sao_Paulo"));
    // Midnight was skipped on this day. Read at the earlier offset of -3 hours it is 03:00 UTC,
    // which is also the day's first instant, 01:00 summer time.
    EXPECT_EQ(formatter.dateFromString("2012-10-21"), at(1350788400));
    // Only skipped clock times are tolerated; a day that isn't in the calendar still gives no
    // date.
    EXPECT_FALSE(formatter.dateFromString("2012-02-30"));
}

TEST(DateFormatter, WritesDayKeysInTheDevicesTimeZone)
{
    DeviceProfileOverride device("en_US", "Europe/Rome");
    DateFormatter formatter;
    formatter.setDateFormat("yyyy-MM-dd");
    EXPECT_EQ(formatter.stringFromDate(newYearsEveEarly), "2013-12-31");
    // A pattern without time fields gives the start of the day in the formatter's zone: 23:00 UTC
    // on 30 December is midnight in Rome.
    EXPECT_EQ(formatter.dateFromString("2013-12-31"), at(1388444400));
    // The sticky section's key is no day.
    EXPECT_FALSE(formatter.dateFromString("ZZZZZZZZZ"));

    formatter.setTimeZone(TimeZone::utc());
    EXPECT_EQ(formatter.stringFromDate(newYearsEveEarly), "2013-12-30");
}

TEST(DateFormatter, WritesWeekdayDayMonthAndCalendarYear)
{
    DeviceProfileOverride device("en_US", "Europe/Rome");
    struct Case {
        const char* locale;
        Date date;
        const char* expected;
    };
    const Case cases[] = {
        {"en_US", newYearsEveEarly, "Tuesday 31 Dec 2013"},
        {"en_US", newYearsEveLate, "Tuesday 31 Dec 2013"},
        {"it_IT", newYearsEveEarly, "martedì 31 dic 2013"},
        {"it_IT", newYearsEveLate, "martedì 31 dic 2013"},
    };
    for (const auto& c : cases) {
        DateFormatter formatter;
        formatter.setLocale(Locale(c.locale));
        // The year field must be the calendar year "yyyy". The week-based year "YYYY" would print
        // 2014 for these dates, since their week already belongs to 2014.
        formatter.setDateFormat("EEEE d MMM yyyy");
        EXPECT_EQ(formatter.stringFromDate(c.date), c.expected) << c.locale;
    }
}

TEST(DateFormatter, WritesQuotedLiteralsAsTheyAre)
{
    DeviceProfileOverride device("en_US", "Europe/Rome");
    struct Case {
        const char* locale;
        const char* pattern;
        const char* expected;
    };
    // Letters outside quotes are read as fields, so words need quoting. Inside quotes a doubled
    // apostrophe stands for one, and "h" turns hour 23 into 11.
    const Case cases[] = {
        {"en_US", "'Yesterday' HH:mm", "Yesterday 23:50"},
        {"it_IT", "'Ieri' HH:mm", "Ieri 23:50"},
        {"fr_FR", "'Hier à' HH:mm", "Hier à 23:50"},
        {"en_US", "'at' h 'o''clock'", "at 11 o'clock"},
        {"en_US", "HH:mm", "23:50"},
    };
    for (const auto& c : cases) {
        DateFormatter formatter;
        formatter.setLocale(Locale(c.locale));
        formatter.setDateFormat(c.pattern);
        EXPECT_EQ(formatter.stringFromDate(newYearsEveLate), c.expected) << c.pattern;
    }
}

TEST(DateFormatter, WritesTheMediumDateStyleOfTheLocale)
{
    DeviceProfileOverride device("it_IT", "Europe/Rome");
    DateFormatter formatter;
    // The day tag parses its key with a pattern, then switches the same formatter to the style.
    formatter.setDateFormat("yyyy-MM-dd");
    auto day = formatter.dateFromString("2013-12-31");
    // Stops here when parsing fails, because the date is dereferenced below.
    ASSERT_TRUE(day);
    formatter.setDateStyle(DateFormatter::Style::Medium);
    EXPECT_EQ(formatter.stringFromDate(*day), "31 dic 2013");
    // A locale set after the style must still take effect, changing both the month name and the
    // order of the parts.
    formatter.setLocale(Locale("en_US"));
    EXPECT_EQ(formatter.stringFromDate(*day), "Dec 31, 2013");
}

TEST(DateFormatter, WritesNothingWithoutPatternOrStyle)
{
    DateFormatter formatter;
    EXPECT_EQ(formatter.stringFromDate(newYearsEveLate), "");
    EXPECT_FALSE(formatter.dateFromString("2013-12-31"));
    formatter.setDateStyle(DateFormatter::Style::None);
    EXPECT_EQ(formatter.stringFromDate(newYearsEveLate), "");
}
