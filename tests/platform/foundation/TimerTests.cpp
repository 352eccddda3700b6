/*
 * Drives timers with a manual clock, so that no test waits for real time. A test schedules a
 * timer, moves the clock with advance(), and then checks how often or at which moments the block
 * ran. Lifetime is watched through weak pointers, which show whether the run loop still holds the
 * timer.
 */
#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "tests/support/ManualClockFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using foundation::Date;
using foundation::Timer;

namespace {

class Timers : public testing_support::ManualClockFixture {
protected:
    // To the microsecond: dates this far from 1970 carry rounding errors of a few tenths of one.
    double elapsed() const { return std::round(Date::now().timeIntervalSinceDate(_start) * 1e6) / 1e6; }

private:
    // Set when the fixture object is built, so elapsed() counts from the start of the test that
    // runs.
    Date _start = Date::now();
};

} // namespace

TEST_F(Timers, RepeatingTimerFiresOncePerPeriodInsideTheWindow)
{
    // The end of the window counts: 0.5 s in 2.0 s fires at 0.5, 1.0, 1.5 and 2.0. With 0.3 s in
    // 1.0 s the fourth firing would come at 1.2, so three remain.
    struct Case {
        double interval;
        double window;
        int expected;
    };
    // Many short periods must not drift past the end of the window; a repeating timer
    // without an interval gets the shortest one, 0.1 ms, rather than firing for ever.
    const Case cases[] = { { 0.5, 2.0, 4 }, { 0.1, 1.0, 10 }, { 0.3, 1.0, 3 }, { 1.0, 0.99, 0 }, { 0.01, 100, 10000 },
        { 0, 0.00105, 10 }, { -1, 0.00105, 10 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "every " << c.interval << " s for " << c.window << " s");
        int fired = 0;
        auto timer = Timer::scheduledTimer(c.interval, true, [&](Timer&) { ++fired; });
        advance(c.window);
        EXPECT_EQ(fired, c.expected);
        // The run loop would keep the timer after this pointer goes, and its block refers to this
        // round's counter, so it must end before the next case advances the clock.
        timer->invalidate();
    }
}

TEST_F(Timers, RepeatingTimerSeesEachFireDateAsNow)
{
    std::vector<double> fireTimes;
    auto timer = Timer::scheduledTimer(0.5, true, [&](Timer& timer) {
        fireTimes.push_back(elapsed());
        // Inside the block the fire date has already moved on to the next period.
        EXPECT_EQ(timer.fireDate(), Date::now().addingTimeInterval(0.5));
    });
    // The first step stops halfway between firings; the quarter second left over must still count
    // towards the one at 1.5.
    advance(1.25);
    advance(0.25);
    EXPECT_EQ(fireTimes, (std::vector<double> { 0.5, 1.0, 1.5 }));
}

TEST_F(Timers, RunLoopHoldsATimerUntilItIsInvalidated)
{
    int fired = 0;
    // The returned pointer is kept weakly, so whatever keeps the timer alive after this statement
    // is not the test.
    std::weak_ptr<Timer> weakTimer = Timer::scheduledTimer(1, true, [&](Timer&) { ++fired; });
    advance(2);
    ASSERT_FALSE(weakTimer.expired());
    EXPECT_EQ(fired, 2);

    weakTimer.lock()->invalidate();
    advance(2);
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(weakTimer.expired());
}

TEST_F(Timers, TimerInvalidatedInsideItsOwnBlockStopsThere)
{
    int fired = 0;
    bool validAfterInvalidate = true;
    std::weak_ptr<Timer> weakTimer = Timer::scheduledTimer(1, true, [&](Timer& timer) {
        // Seven seconds of the window remain at the third firing, so a timer that went on would
        // show in the count.
        if (++fired == 3) {
            timer.invalidate();
            validAfterInvalidate = timer.isValid();
        }
    });
    advance(10);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(validAfterInvalidate);
    EXPECT_TRUE(weakTimer.expired());
}

TEST_F(Timers, OneShotTimerFiresOnceAndIsThenInvalidAndReleased)
{
    int fired = 0;
    bool validWhileFiring = false;
    std::weak_ptr<Timer> weakTimer = Timer::scheduledTimer(1, false, [&](Timer& timer) {
        ++fired;
        validWhileFiring = timer.isValid();
    });
    advance(5);
    EXPECT_EQ(fired, 1);
    // A one-shot timer is still valid while its block runs and becomes invalid afterwards.
    EXPECT_TRUE(validWhileFiring);
    EXPECT_TRUE(weakTimer.expired());
}

TEST_F(Timers, MovedFireDateRestartsTheSchedule)
{
    std::vector<double> fireTimes;
    auto timer = Timer::scheduledTimer(1, true, [&](Timer&) { fireTimes.push_back(elapsed()); });
    timer->setFireDate(Date::now().addingTimeInterval(0.25));
    advance(2.5);
    // The period is counted from the moved date: 0.25, then 1.25 and 2.25, not the whole seconds
    // first planned.
    EXPECT_EQ(fireTimes, (std::vector<double> { 0.25, 1.25, 2.25 }));
}

TEST_F(Timers, FireRunsTheBlockWithoutMovingTheSchedule)
{
    int repeatingFired = 0;
    auto repeating = Timer::scheduledTimer(1, true, [&](Timer&) { ++repeatingFired; });
    int oneShotFired = 0;
    auto oneShot = Timer::scheduledTimer(1, false, [&](Timer&) { ++oneShotFired; });
    // Read before firing by hand, to show that fire() leaves the date alone.
    Date scheduled = repeating->fireDate();

    repeating->fire();
    oneShot->fire();
    EXPECT_EQ(repeatingFired, 1);
    EXPECT_EQ(repeating->fireDate(), scheduled);
    EXPECT_FALSE(oneShot->isValid());

    advance(1);
    // One run by hand and one on schedule. The one-shot timer was used up by its fire() and stays
    // at one.
    EXPECT_EQ(repeatingFired, 2);
    EXPECT_EQ(oneShotFired, 1);
}
