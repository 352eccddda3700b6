/*
 * Checks time zone lookup and the conversion between instants and calendar fields. Instants are
 * written as seconds since 1970 and turned into dates by at(), while calendarIn() builds a
 * calendar for a named zone, so expectations don't depend on the machine's own zone. Tests that
 * need the device's zone install a DeviceProfileOverride first and query the current zone while it
 * is alive. The harder cases sit on summer time changes, where a day isn't 24 hours long or has no
 * midnight.
 */
#include "platform/foundation/Calendar.h"
#include "tests/platform/foundation/DeviceProfileOverride.h"

#include <gtest/gtest.h>

using foundation::Calendar;
using foundation::Date;
using foundation::DateComponents;
using foundation::TimeZone;

namespace {

Date at(double seconds)
{
    return Date::fromTimeIntervalSince1970(seconds);
}

Calendar calendarIn(const char* identifier)
{
    auto zone = TimeZone::named(identifier);
    EXPECT_TRUE(zone) << identifier;
    // An unknown zone fails the test through EXPECT_TRUE but still yields a UTC calendar, because
    // the fatal ASSERT macros can't be used in a function that returns a value.
    return Calendar(zone.value_or(TimeZone::utc()));
}

} // namespace

TEST(TimeZone, KnowsOnlyZonesThatICUKnows)
{
    EXPECT_TRUE(TimeZone::named("Europe/Rome"));
    EXPECT_FALSE(TimeZone::named("Mars/Olympus_Mons"));
    EXPECT_FALSE(TimeZone::named(""));
}

TEST(TimeZone, CurrentIsTheDeviceProfilesAndUTCWhenTheProfileNamesNoZone)
{
    {
        DeviceProfileOverride device("it_IT", "America/Sao_Paulo");
        EXPECT_EQ(TimeZone::current().identifier(), "America/Sao_Paulo");
        EXPECT_EQ(foundation::Locale::current().identifier(), "it_IT");
    }
    // The inner block has ended by now, so this override saves and later restores the original
    // profile, not the Brazilian one.
    DeviceProfileOverride device("en_US", "Europe/Nowhere");
    EXPECT_EQ(TimeZone::current().identifier(), "UTC");
}

TEST(Calendar, ReadsTheWallClockOfItsTimeZone)
{
    // 2013-12-30 23:30 UTC is already the last day of the year in Rome.
    auto components = calendarIn("Europe/Rome").components(at(1388446200));
    EXPECT_EQ(components.year, 2013);
    EXPECT_EQ(components.month, 12);
    EXPECT_EQ(components.day, 31);
    EXPECT_EQ(components.hour, 0);
    EXPECT_EQ(components.minute, 30);
    // Weekdays count from Sunday as 1, which makes Tuesday 3.
    EXPECT_EQ(components.weekday, 3); // Tuesday

    auto utc = Calendar(TimeZone::utc()).components(at(1388446200));
    EXPECT_EQ(utc.day, 30);
    EXPECT_EQ(utc.hour, 23);
}

TEST(Calendar, MakesInstantsOnlyOfComponentsThatNameOne)
{
    auto rome = calendarIn("Europe/Rome");
    EXPECT_EQ(rome.dateFromComponents({2012, 5, 3, 10, 0, 0}), at(1336032000));
    // 02:30 does not exist on the day summer time begins.
    EXPECT_FALSE(rome.dateFromComponents({2012, 3, 25, 2, 30, 0}));
    EXPECT_FALSE(rome.dateFromComponents({2012, 2, 30, 12, 0, 0}));
    EXPECT_FALSE(rome.dateFromComponents({2012, 13, 1, 12, 0, 0}));
    // Hour 24 is refused and not carried over into midnight of 4 May.
    EXPECT_FALSE(rome.dateFromComponents({2012, 5, 3, 24, 0, 0}));
}

// The day summer time begins has 23 hours in Rome, the day it ends 25; both are one day.
TEST(Calendar, CountsSummerTimeDaysAsOneDay)
{
    auto rome = calendarIn("Europe/Rome");
    struct Case {
        const char* name;
        double noon, startOfDay, startOfNextDay;
    };
    const Case cases[] = {
        {"2012-03-25", 1332669600, 1332630000, 1332712800},
        {"2012-10-28", 1351422000, 1351375200, 1351465200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rome.startOfDay(at(c.noon)), at(c.startOfDay));
        EXPECT_EQ(rome.startOfDay(at(c.startOfDay)), at(c.startOfDay));
        EXPECT_EQ(rome.startOfDay(at(c.startOfNextDay - 1)), at(c.startOfDay));
        EXPECT_EQ(rome.daysBetween(at(c.startOfDay), at(c.startOfNextDay - 1)), 0);
        EXPECT_EQ(rome.daysBetween(at(c.startOfDay), at(c.startOfNextDay)), 1);
        // Days are counted by calendar date, not by elapsed wall-clock hours: 24 hours before noon
        // on 2012-03-25 is 11:00 on the 24th, and the next check still gives -1.
        EXPECT_EQ(rome.daysBetween(at(c.noon), at(c.noon + 86400)), 1);
        EXPECT_EQ(rome.daysBetween(at(c.noon), at(c.noon - 86400)), -1);
    }
    EXPECT_EQ(at(1332712800).timeIntervalSinceDate(at(1332630000)), 23 * 3600);
    EXPECT_EQ(at(1351465200).timeIntervalSinceDate(at(1351375200)), 25 * 3600);
}

TEST(Calendar, StartsADayWhoseMidnightIsSkippedAtItsFirstInstant)
{
    // In São Paulo summer time began at midnight on 2012-10-21: the day starts at 01:00.
    auto saoPaulo = calendarIn("America/Sao_Paulo");
    // 1350788400 is 03:00 UTC, which is 01:00 at the new offset of -2 hours. One second earlier is
    // 23:59:59 on the 20th, hence one day apart below.
    EXPECT_EQ(saoPaulo.startOfDay(at(1350828000)), at(1350788400));
    EXPECT_EQ(saoPaulo.daysBetween(at(1350788400 - 1), at(1350788400)), 1);
}

TEST(Calendar, CurrentUsesTheDevicesTimeZone)
{
    DeviceProfileOverride device("en_US", "America/New_York");
    EXPECT_EQ(Calendar::current().timeZone().identifier(), "America/New_York");
    EXPECT_EQ(Calendar::current().components(at(1336053600)).hour, 10);
}
