/*
 * Feeds single-finger touch sequences straight into a gesture arbiter and checks which recognisers
 * fire, in what state and in what order. The fixture's down, move and up build the touch events,
 * and record writes recogniser actions to a shared list. A sequence has to start with down, which
 * hands over the recognisers, and finish with up, which closes it in the arbiter. Time comes from
 * a manual clock, so waits and speeds are exact and need no real delay.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureArbiter.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "tests/support/ManualClockFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;

namespace {

// Drives one finger through an arbiter the way the window does, with time from the
// manual clock.
class Gestures : public testing_support::ManualClockFixture {
protected:
    Gestures() { arbiter->setCancelViewTouches([this] { ++viewTouchesCancelled; }); }

    // Starts a sequence with a new touch. The recognisers are given to the arbiter before the
    // Began event, and their order matters, because an earlier one wins over a later one when both
    // could fire. The touch has no window or view, so points are plain window coordinates.
    void down(gfx::Point point, const std::vector<std::shared_ptr<GestureRecognizer>>& recognizers)
    {
        touch = std::make_shared<Touch>(std::weak_ptr<Window>(), std::weak_ptr<View>(), point, now());
        arbiter->beginSequence(recognizers, {touch});
        arbiter->deliver(TouchPhase::Began, {touch}, Event(now(), {touch}));
    }
    // The clock moves before the touch is updated, so the new position carries the later time;
    // speeds are worked out from these times.
    void move(gfx::Point point, double seconds = 0.02)
    {
        advance(seconds);
        touch->update(TouchPhase::Moved, point, now());
        arbiter->deliver(TouchPhase::Moved, {touch}, Event(now(), {touch}));
    }
    // Lifts the finger where it last was. The arbiter must see the Ended event before the sequence
    // is closed.
    void up(double seconds = 0.05)
    {
        advance(seconds);
        touch->update(TouchPhase::Ended, touch->locationInWindow(), now());
        arbiter->deliver(TouchPhase::Ended, {touch}, Event(now(), {touch}));
        arbiter->endSequence();
    }
    void tap(gfx::Point point, const std::vector<std::shared_ptr<GestureRecognizer>>& recognizers)
    {
        down(point, recognizers);
        up();
    }
    // Records every action call as "name:state".
    void record(GestureRecognizer& recognizer, std::string name)
    {
        recognizer.addAction([this, name](GestureRecognizer& r) { calls.push_back(name + ":" + stateName(r.state())); });
    }
    // The switch has no default, so a compiler can warn when a new state is not handled; the last
    // return covers values outside the enumeration.
    static std::string stateName(GestureRecognizerState state)
    {
        switch (state) {
        case GestureRecognizerState::Possible: return "possible";
        case GestureRecognizerState::Began: return "began";
        case GestureRecognizerState::Changed: return "changed";
        case GestureRecognizerState::Ended: return "ended";
        case GestureRecognizerState::Cancelled: return "cancelled";
        case GestureRecognizerState::Failed: return "failed";
        }
        return "?";
    }
    foundation::Date now() const { return foundation::RunLoop::main().now(); }

    // Initialised here, before the constructor's body runs and sets the callback on it.
    std::shared_ptr<GestureArbiter> arbiter = std::make_shared<GestureArbiter>();
    std::shared_ptr<Touch> touch;
    std::vector<std::string> calls;
    int viewTouchesCancelled = 0;
};

struct Simultaneous : GestureRecognizerDelegate {
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&, GestureRecognizer&) override { return true; }
};

struct Refusing : GestureRecognizerDelegate {
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return false; }
};

} // namespace

TEST_F(Gestures, TapFiresOnceOnLiftAndNotWhenTheFingerWanders)
{
    auto recognizer = TapGestureRecognizer::make();
    record(*recognizer, "tap");

    tap({100, 100}, {recognizer});
    EXPECT_EQ(calls, (std::vector<std::string>{"tap:ended"}));
    EXPECT_EQ(recognizer->state(), GestureRecognizerState::Possible) << "ready for the next tap";
    EXPECT_EQ(viewTouchesCancelled, 1);

    calls.clear();
    down({100, 100}, {recognizer});
    // One point beyond the allowed movement makes the tap fail, so the lift that follows sends
    // nothing.
    move({100, 100 + TapGestureRecognizer::allowableMovement + 1});
    up();
    EXPECT_TRUE(calls.empty());
}

TEST_F(Gestures, DoubleTapNeedsTheSecondTapWithinTheWait)
{
    auto recognizer = TapGestureRecognizer::make();
    recognizer->setNumberOfTapsRequired(2);
    record(*recognizer, "double");

    tap({50, 50}, {recognizer});
    advance(0.1);
    // The second tap need not hit the same point: it lands 2 points across and 1 down from the
    // first.
    tap({52, 51}, {recognizer});
    EXPECT_EQ(calls, (std::vector<std::string>{"double:ended"}));

    calls.clear();
    tap({50, 50}, {recognizer});
    advance(TapGestureRecognizer::maximumTapInterval + 0.01);
    EXPECT_EQ(recognizer->state(), GestureRecognizerState::Possible) << "failed and reset when the wait ran out";
    tap({50, 50}, {recognizer});
    EXPECT_TRUE(calls.empty()) << "a late second tap is a new first tap";
}

// The window lists the touched view's recognisers before those of its ancestors.
TEST_F(Gestures, OneTapFiresOnlyTheDeepestRecogniserUnlessTheyMayGoTogether)
{
    auto onCell = TapGestureRecognizer::make();
    auto onCellToo = TapGestureRecognizer::make();
    auto onTable = TapGestureRecognizer::make();
    record(*onCell, "cell");
    record(*onCellToo, "cellToo");
    record(*onTable, "table");

    tap({10, 10}, {onCell, onCellToo, onTable});
    EXPECT_EQ(calls, (std::vector<std::string>{"cell:ended"}));

    auto together = std::make_shared<Simultaneous>();
    // Consent from one side is enough: the cell's recogniser has no delegate, yet it fires
    // together with the table's. The second cell recogniser stays silent, since neither it nor the
    // first one agrees to share.
    onTable->setDelegate(together);
    calls.clear();
    tap({10, 10}, {onCell, onCellToo, onTable});
    EXPECT_EQ(calls, (std::vector<std::string>{"cell:ended", "table:ended"}));
}

TEST_F(Gestures, DelegateThatRefusesMakesTheRecogniserFailAndLetsTheNextOneFire)
{
    auto refused = TapGestureRecognizer::make();
    auto other = TapGestureRecognizer::make();
    auto refusing = std::make_shared<Refusing>();
    refused->setDelegate(refusing);
    record(*refused, "refused");
    record(*other, "other");

    // The refused recogniser comes first and would normally win, so the other one firing shows
    // that the refusal took it out of the contest.
    tap({10, 10}, {refused, other});
    EXPECT_EQ(calls, (std::vector<std::string>{"other:ended"}));
}

TEST_F(Gestures, SwipeIsRecognisedOnlyFastStraightAndInAnAllowedDirection)
{
    struct Case {
        const char* name;
        unsigned directions;
        gfx::Point to;
        double seconds;
        bool recognised;
    };
    // The cases start at (100, 100), and a failing one mostly breaks a single condition: 30 points
    // is too short, 100 points in 2 seconds too slow, and 70 across with 70 down too slanted. The
    // first case shows that a slight slant, 5 down over 100 across, is accepted.
    const Case cases[] = {
        {"right", SwipeDirectionRight, {200, 105}, 0.1, true},
        {"left when only right is allowed", SwipeDirectionRight, {0, 100}, 0.1, false},
        {"left or right, going left", SwipeDirectionLeft | SwipeDirectionRight, {0, 100}, 0.1, true},
        {"too short", SwipeDirectionRight, {130, 100}, 0.1, false},
        {"too slow", SwipeDirectionRight, {200, 100}, 2.0, false},
        {"diagonal", SwipeDirectionRight, {170, 170}, 0.1, false},
        {"up", SwipeDirectionUp, {100, 20}, 0.1, true},
    };
    for (const auto& c : cases) {
        // A new recogniser for each case keeps state and direction from carrying over to the next.
        auto swipe = SwipeGestureRecognizer::make();
        swipe->setDirection(c.directions);
        calls.clear();
        record(*swipe, "swipe");
        down({100, 100}, {swipe});
        // In four steps, as a mouse drag arrives.
        for (int step = 1; step <= 4; ++step)
            move({100 + (c.to.x - 100) * step / 4, 100 + (c.to.y - 100) * step / 4}, c.seconds / 4);
        up();
        EXPECT_EQ(calls.size(), c.recognised ? 1u : 0u) << c.name;
    }
}

TEST_F(Gestures, PanBeginsPastItsHysteresisChangesWithEachMoveAndEndsOnLift)
{
    auto pan = PanGestureRecognizer::make();
    record(*pan, "pan");
    std::vector<gfx::Point> translations;
    pan->addAction([&](GestureRecognizer&) { translations.push_back(pan->translationInView(nullptr)); });

    down({100, 100}, {pan});
    move({104, 100});
    EXPECT_TRUE(calls.empty()) << "still within the hysteresis";
    move({120, 100}, 0.1);
    // This step covers 20 points across and 10 down in 0.1 seconds, which gives the velocity of
    // 200 and 100 points a second.
    move({140, 110}, 0.1);
    // Dates this far from 1970 carry rounding errors of a few tenths of a microsecond.
    EXPECT_NEAR(pan->velocityInView(nullptr).x, 200, 0.01);
    EXPECT_NEAR(pan->velocityInView(nullptr).y, 100, 0.01);
    up();

    EXPECT_EQ(calls, (std::vector<std::string>{"pan:began", "pan:changed", "pan:ended"}));
    ASSERT_EQ(translations.size(), 3u);
    // The translation counts from where the finger went down, not from where the pan began: 140 -
    // 100 = 40 and 110 - 100 = 10.
    EXPECT_EQ(translations[1], gfx::Point(40, 10));
}

TEST_F(Gestures, PanThatBeginsFailsATapUnderTheSameFinger)
{
    auto tapRecognizer = TapGestureRecognizer::make();
    auto pan = PanGestureRecognizer::make();
    record(*tapRecognizer, "tap");
    record(*pan, "pan");

    // The tap is listed first, but it could fire only on the lift, and the pan already begins
    // during the move. With a single move there is no changed call between began and ended.
    down({100, 100}, {tapRecognizer, pan});
    move({100, 130});
    up();
    EXPECT_EQ(calls, (std::vector<std::string>{"pan:began", "pan:ended"}));
}

TEST_F(Gestures, LongPressBeginsAfterItsDurationOnTheClock)
{
    auto press = LongPressGestureRecognizer::make();
    record(*press, "press");

    down({10, 10}, {press});
    // No touch event arrives during these waits, so the press has to begin from the clock alone,
    // somewhere between 0.49 and 0.51 seconds.
    advance(0.49);
    EXPECT_TRUE(calls.empty());
    advance(0.02);
    EXPECT_EQ(calls, (std::vector<std::string>{"press:began"}));
    up();
    EXPECT_EQ(calls, (std::vector<std::string>{"press:began", "press:ended"}));

    calls.clear();
    down({10, 10}, {press});
    // The finger moves 20 points before the duration is over, so even a full second of holding
    // afterwards begins nothing.
    move({30, 10});
    advance(1);
    up();
    EXPECT_TRUE(calls.empty()) << "a finger that moved first is no long press";
}

TEST_F(Gestures, RecogniserThatDoesNotCancelTouchesLeavesTheViewItsTouches)
{
    auto recognizer = TapGestureRecognizer::make();
    recognizer->setCancelsTouchesInView(false);
    tap({1, 1}, {recognizer});
    EXPECT_EQ(viewTouchesCancelled, 0);
}

TEST_F(Gestures, ActionsOfATargetThatIsGoneAreSkipped)
{
    struct Target {
        void tapped(TapGestureRecognizer&) { ++taps; }
        int taps = 0;
    };
    auto target = std::make_shared<Target>();
    auto recognizer = TapGestureRecognizer::make();
    recognizer->addTarget(target, &Target::tapped);

    tap({1, 1}, {recognizer});
    EXPECT_EQ(target->taps, 1);
    // Drops the test's own reference to the target. The second tap has nothing left to count, so
    // it passes by completing without a call to the target.
    target.reset();
    tap({1, 1}, {recognizer});
}
