/*
 * Checks the scrolling arithmetic with plain numbers, without a view, a touch or a running clock.
 * Bands, drags and page targets are computed directly from their inputs, while deceleration
 * returns a motion object that the tests sample at times they choose. Asking it isFinishedAt(t)
 * and positionAt(t) for rising t stands in for a frame clock.
 */
#include "platform/ui/ScrollPhysics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace ui;

TEST(ScrollPhysics, RubberBandFollowsLessAndLessAndNeverPastTheViewsLength)
{
    double previous = 0;
    // The inputs must stay in rising order, since each result is compared with the one before it.
    for (double overshoot : {10.0, 50.0, 200.0, 1000.0, 100000.0}) {
        double shown = ScrollPhysics::rubberBand(overshoot, 480);
        EXPECT_GT(shown, previous);
        EXPECT_LT(shown, overshoot);
        EXPECT_LT(shown, 480);
        EXPECT_DOUBLE_EQ(ScrollPhysics::rubberBand(-overshoot, 480), -shown);
        previous = shown;
    }
}

TEST(ScrollPhysics, DragInsideTheRangeFollowsTheFingerAndPastItBandsOrStops)
{
    EXPECT_DOUBLE_EQ(ScrollPhysics::dragPosition(120, 0, 500, 480, true), 120);
    double pulled = ScrollPhysics::dragPosition(-100, 0, 500, 480, true);
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -100);
    EXPECT_DOUBLE_EQ(ScrollPhysics::dragPosition(-100, 0, 500, 480, false), 0);
    EXPECT_DOUBLE_EQ(ScrollPhysics::dragPosition(650, 0, 500, 480, false), 500);
    // Content shorter than the view: the range is the minimum alone.
    EXPECT_DOUBLE_EQ(ScrollPhysics::dragPosition(30, 0, -200, 480, false), 0);
}

TEST(ScrollPhysics, PageTargetRoundsOrFollowsAFlickAndStaysWithinThePages)
{
    struct Case {
        double position;
        double velocity;
        double expected;
    };
    // Pages of 320 points, four of them (offsets 0 to 960).
    const Case cases[] = {
        {100, 0, 0},       {170, 0, 320},   {100, 500, 320},  {600, -500, 320},
        {650, 50, 640},    {950, 900, 960}, {-40, -900, 0},   {1000, 0, 960},
    };
    // Without speed the nearest page wins: 170 / 320 is 0.53, so page 1 at 320. At speed 500 the
    // flick from 100 goes on to 320 though 0 is nearer, and -500 from 600 goes back to 320. A
    // speed of 50 is too slow to count, so 650 rounds to 640.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ScrollPhysics::pageTarget(c.position, c.velocity, 320, 0, 960), c.expected)
            << c.position << " at " << c.velocity;
}

TEST(ScrollPhysics, DecelerationSlowsToRestInsideTheRange)
{
    auto motion = ScrollPhysics::deceleration(100, 1000, 0, 5000, true);
    double previous = 100;
    // Starts far above any real step so that the first comparison passes.
    double previousStep = 1e9;
    for (double t = 1.0 / 60; !motion->isFinishedAt(t); t += 1.0 / 60) {
        double position = motion->positionAt(t);
        double step = position - previous;
        EXPECT_GT(step, 0);
        EXPECT_LE(step, previousStep + 1e-9) << "never speeds up";
        previous = position;
        previousStep = step;
        ASSERT_LT(t, 10) << "comes to rest";
    }
    // v0 / -k with k = 1000 ln 0.998: about 500 points for 1000 points per second.
    EXPECT_NEAR(motion->positionAt(100), 100 + 1000 / -(1000 * std::log(0.998)), 5);
}

TEST(ScrollPhysics, DecelerationPastAnEdgeBouncesBackToItOrStopsThere)
{
    // Unhindered, 3000 points per second would coast about 1500 points, to roughly 1900, so the
    // edge at 500 is met at speed.
    auto bouncing = ScrollPhysics::deceleration(400, 3000, 0, 500, true);
    double farthest = 0;
    // Lives outside the loop because the check after it needs the first sample at which the motion
    // was finished.
    double t = 0;
    for (; !bouncing->isFinishedAt(t); t += 1.0 / 60)
        farthest = std::max(farthest, bouncing->positionAt(t));
    EXPECT_GT(farthest, 500) << "overshoots";
    EXPECT_DOUBLE_EQ(bouncing->positionAt(t), 500) << "and settles on the edge";

    auto stopping = ScrollPhysics::deceleration(400, 3000, 0, 500, false);
    for (t = 0; !stopping->isFinishedAt(t); t += 1.0 / 60)
        EXPECT_LE(stopping->positionAt(t), 500);
    EXPECT_DOUBLE_EQ(stopping->positionAt(t), 500);
}

TEST(ScrollPhysics, ReleaseBeyondAnEdgeSpringsBackWithinTheSnapDuration)
{
    // The speed is 0, so the movement comes solely from starting 60 points outside the range.
    auto motion = ScrollPhysics::deceleration(-60, 0, 0, 500, true);
    EXPECT_LT(motion->positionAt(0.1), 0);
    EXPECT_GT(motion->positionAt(0.1), -60);
    EXPECT_FALSE(motion->isFinishedAt(ScrollPhysics::snapDuration - 0.01));
    EXPECT_TRUE(motion->isFinishedAt(ScrollPhysics::snapDuration));
    EXPECT_DOUBLE_EQ(motion->positionAt(ScrollPhysics::snapDuration), 0);
}
