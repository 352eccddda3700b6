/*
 * Checks the order and the time at which the main run loop runs its work: posted blocks, delayed
 * calls, timers and end-of-turn blocks. Most tests use a manual clock that moves only through
 * advance(), and compare a list of labels and times with the expected one. The last group uses the
 * system clock and other threads, and waits through runUntil() or run(). All of them share the one
 * main loop, so work left behind by one case could run in another.
 */
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "tests/support/ManualClockFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using foundation::Date;
using foundation::DispatchQueue;
using foundation::RunLoop;
using foundation::Timer;

namespace {

// What ran, and how many seconds after the start of the test the clock said it was.
using Events = std::vector<std::pair<std::string, double>>;

// To the microsecond: dates this far from 1970 carry rounding errors of a few tenths of one.
double secondsSince(Date start)
{
    // The tests compare times with ==, so a difference such as 0.1000001 has to become exactly
    // 0.1.
    return std::round(Date::now().timeIntervalSinceDate(start) * 1e6) / 1e6;
}

// Collects what ran in a test, with times counted from _start. The base class is constructed
// before _start is initialized, so the start date is read after the base constructor has run.
class RunLoopSchedule : public testing_support::ManualClockFixture {
protected:
    std::function<void()> record(std::string label)
    {
        // Nothing is recorded until the returned function is called, and the time is taken then.
        // Writing record("x")() records on the spot. The function holds a pointer to the fixture
        // and must not run after the test.
        return [this, label] { _events.emplace_back(label, elapsed()); };
    }

    double elapsed() const { return secondsSince(_start); }
    const Events& events() const { return _events; }

private:
    Date _start = Date::now();
    Events _events;
};

// Three ways to book a call for later. They are mixed in the cases because all of them must follow
// a single order of due dates.
enum class Kind { PerformAfter, MainQueueAfter, OneShotTimer };

struct Booking {
    std::string label;
    Kind kind;
    double delay;
};

} // namespace

TEST_F(RunLoopSchedule, FiresTimersAndDelayedCallsInTimeOrderEachAtItsOwnTime)
{
    struct Case {
        const char* name;
        std::vector<Booking> bookings;
        double advance;
        Events expected;
    };
    const Case cases[] = {
        { "booked out of order",
            { { "c", Kind::PerformAfter, 3 }, { "a", Kind::OneShotTimer, 1 }, { "b", Kind::MainQueueAfter, 2 } },
            5, { { "a", 1 }, { "b", 2 }, { "c", 3 } } },
        { "one due date keeps the booking order, the window's end included",
            { { "x", Kind::OneShotTimer, 1 }, { "y", Kind::PerformAfter, 1 }, { "z", Kind::MainQueueAfter, 1 } },
            1, { { "x", 1 }, { "y", 1 }, { "z", 1 } } },
        { "past the window waits",
            { { "soon", Kind::PerformAfter, 0.5 }, { "late", Kind::OneShotTimer, 2.5 } },
            2, { { "soon", 0.5 } } },
        { "no delay fires on advancing by nothing",
            { { "call", Kind::PerformAfter, 0 }, { "timer", Kind::OneShotTimer, 0 } },
            0, { { "call", 0 }, { "timer", 0 } } },
        { "a delay in the past is due at once; time does not run backwards",
            { { "next", Kind::PerformAfter, 0.1 }, { "past", Kind::PerformAfter, -1 } },
            1, { { "past", 0 }, { "next", 0.1 } } },
        { "a delay that is not a number is due at once",
            { { "next", Kind::MainQueueAfter, 0.1 }, { "nan", Kind::PerformAfter, std::nan("") } },
            1, { { "nan", 0 }, { "next", 0.1 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The third case leaves "late" pending, 0.5 seconds after its window. Without this call it
        // would fire during the fifth case and write to an events list that no longer exists.
        RunLoop::main().discardPendingWork();
        Date start = Date::now();
        Events events;
        std::vector<std::shared_ptr<Timer>> timers;
        for (const auto& booking : c.bookings) {
            // Start and label are copied into the block, since the booking outlives this pass of
            // the loop but the block may be run after it; events is shared by reference.
            auto block = [&events, start, label = booking.label] {
                events.emplace_back(label, secondsSince(start));
            };
            switch (booking.kind) {
            case Kind::PerformAfter:
                RunLoop::main().performAfter(booking.delay, block);
                break;
            case Kind::MainQueueAfter:
                DispatchQueue::main().after(booking.delay, block);
                break;
            case Kind::OneShotTimer:
                timers.push_back(Timer::scheduledTimer(booking.delay, false, [block](Timer&) { block(); }));
                break;
            }
        }
        advance(c.advance);
        EXPECT_EQ(events, c.expected);
        // The clock ends at the end of the window and not at the last event: in the first case
        // that is 5, although "c" ran at 3.
        EXPECT_EQ(Date::now(), start.addingTimeInterval(c.advance));
    }
}

TEST_F(RunLoopSchedule, RunsWorkPostedByAnEntryBeforeTheNextAndFiresWhatItBooksInsideTheWindow)
{
    Timer::scheduledTimer(1, false, [this](Timer&) {
        record("timer at 1")();
        // Goes ahead of the delayed call that is also due at 1, because posted work runs before
        // the next due entry.
        RunLoop::main().perform(record("posted by the timer at 1"));
        // Due at 1 + 0.5 = 1.5, inside the window that is already being advanced, so the same
        // advance must fire it.
        RunLoop::main().performAfter(0.5, record("booked at 1 for 1.5"));
    });
    RunLoop::main().performAfter(1, record("delayed call at 1"));
    Timer::scheduledTimer(2, false, [this](Timer&) {
        record("timer at 2")();
        // Due at 2 + 5 = 7, beyond the window of 3, so it must be missing from the expected
        // events.
        DispatchQueue::main().after(5, record("booked at 2 for 7"));
    });

    advance(3);

    Events expected = { { "timer at 1", 1 }, { "posted by the timer at 1", 1 }, { "delayed call at 1", 1 },
        { "booked at 1 for 1.5", 1.5 }, { "timer at 2", 2 } };
    EXPECT_EQ(events(), expected);
}

TEST_F(RunLoopSchedule, EndsEachTurnWithItsEndOfTurnBlocksInOrder)
{
    auto& runLoop = RunLoop::main();
    runLoop.perform([&] {
        record("first block")();
        runLoop.performAtEndOfTurn([&] {
            record("end 1")();
            // Asked for while the end-of-turn blocks are already running. It joins the back of the
            // same queue, behind "end 2", and still runs in this turn.
            runLoop.performAtEndOfTurn(record("end 3, asked for by end 1"));
        });
        // This block belongs to the same turn, so it runs before "end 1" even though that was
        // asked for earlier.
        runLoop.perform([&] {
            record("block posted by the first")();
            runLoop.performAtEndOfTurn(record("end 2"));
        });
    });
    runLoop.runPending();

    // Asked for outside a turn: at the end of the next one.
    runLoop.performAtEndOfTurn(record("end of the next turn"));
    runLoop.perform(record("next turn's block"));
    runLoop.runPending();

    // Each step of an advance is a turn of its own.
    Timer::scheduledTimer(1, false, [&](Timer&) { runLoop.performAtEndOfTurn(record("end of the step at 1")); });
    Timer::scheduledTimer(2, false, [&](Timer&) { record("timer at 2")(); });
    // The end-of-turn block asked for by the timer at 1 must run before the timer at 2, and with
    // the clock still at 1.
    advance(2);

    Events expected = { { "first block", 0 }, { "block posted by the first", 0 }, { "end 1", 0 }, { "end 2", 0 },
        { "end 3, asked for by end 1", 0 }, { "next turn's block", 0 }, { "end of the next turn", 0 },
        { "end of the step at 1", 1 }, { "timer at 2", 2 } };
    EXPECT_EQ(events(), expected);
}

namespace {

// Reports its end to its owner, who lets go of it in that callback; the object still
// writes to itself after the callback returns, as objects do.
class Job : public std::enable_shared_from_this<Job> {
public:
    std::function<void()> onFinished;

    void finish()
    {
        // Must come before the callback, which may drop the last other reference. Without it the
        // write to _finished would touch a destroyed object. shared_from_this() needs the job to
        // be owned by a shared_ptr already.
        foundation::RunLoop::main().keepAliveUntilEndOfTurn(shared_from_this());
        // Runs a copy, so that the function being called does not depend on the member, which the
        // callback may replace or destroy.
        auto callback = onFinished;
        callback();
        _finished = true;
    }

private:
    bool _finished = false;
};

} // namespace

TEST_F(RunLoopSchedule, KeepsAnObjectDroppedInItsOwnCallbackAliveUntilTheTurnEnds)
{
    auto& runLoop = RunLoop::main();
    auto job = std::make_shared<Job>();
    std::weak_ptr<Job> weakJob = job;
    // Drops the test's only owning reference from inside finish(). From then on only the run loop
    // holds the job.
    job->onFinished = [&] { job.reset(); };
    bool aliveAfterCallback = false;
    bool aliveAtEndOfTurn = false;

    runLoop.perform([&] {
        job->finish();
        aliveAfterCallback = !weakJob.expired();
        // Asked for after the loop was told to keep the job, and it still finds the job alive, so
        // kept objects are released after the end-of-turn blocks have run.
        runLoop.performAtEndOfTurn([&] { aliveAtEndOfTurn = !weakJob.expired(); });
    });
    runLoop.runPending();

    EXPECT_TRUE(aliveAfterCallback);
    EXPECT_TRUE(aliveAtEndOfTurn);
    EXPECT_TRUE(weakJob.expired());

    // Kept outside any turn: released when the next turn ends.
    auto object = std::make_shared<int>(7);
    std::weak_ptr<int> weakObject = object;
    // Moving the pointer leaves the loop as the sole owner, so the weak pointer shows exactly when
    // the loop lets go.
    runLoop.keepAliveUntilEndOfTurn(std::move(object));
    EXPECT_FALSE(weakObject.expired());
    runLoop.runPending();
    EXPECT_TRUE(weakObject.expired());
}

TEST_F(RunLoopSchedule, LogsExceptionsEscapingBlocksAndGoesOn)
{
    foundation::LogCapture capture;
    auto& runLoop = RunLoop::main();
    int ticks = 0;
    bool laterBlockRan = false;
    runLoop.perform([] { throw std::runtime_error("broken block"); });
    runLoop.perform([&] { laterBlockRan = true; });
    // Blocks handed over together are each guarded on their own.
    std::vector<int> batchOrder;
    std::vector<std::function<void()>> batch;
    batch.push_back([&] {
        batchOrder.push_back(1);
        throw std::runtime_error("broken batched block");
    });
    // An empty function in a batch must not keep the next block from running, so the recorded
    // order is 1, 2.
    batch.push_back(nullptr);
    batch.push_back([&] { batchOrder.push_back(2); });
    runLoop.performEach(std::move(batch));
    auto timer = Timer::scheduledTimer(1, true, [&](Timer&) {
        ++ticks;
        throw std::runtime_error("broken timer");
    });
    // Throws an int, so a handler for std::exception alone would miss it. The log is expected to
    // name the kind of block instead of a message.
    runLoop.performAtEndOfTurn([] { throw 42; });

    advance(2);

    EXPECT_TRUE(laterBlockRan);
    EXPECT_EQ(batchOrder, (std::vector<int> {1, 2}));
    EXPECT_TRUE(capture.contains("broken batched block"));
    // The repeating timer fires at 1 and at 2, the end of the window included. Its first exception
    // neither stops nor invalidates it.
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(timer->isValid());
    EXPECT_TRUE(capture.contains("broken block"));
    EXPECT_TRUE(capture.contains("broken timer"));
    EXPECT_TRUE(capture.contains("end-of-turn block"));
}

TEST_F(RunLoopSchedule, DiscardingPendingWorkInvalidatesTimersAndDropsBlocks)
{
    auto& runLoop = RunLoop::main();
    bool ran = false;
    auto timer = Timer::scheduledTimer(1, true, [&](Timer&) { ran = true; });
    runLoop.perform([&] { ran = true; });
    runLoop.performAfter(1, [&] { ran = true; });
    runLoop.performAtEndOfTurn([&] { ran = true; });

    runLoop.discardPendingWork();
    // Goes well past the due date of 1, so that a timer or delayed call that survived would have
    // had its chance to run.
    advance(5);

    EXPECT_FALSE(ran);
    EXPECT_FALSE(timer->isValid());
}

// With the system clock the loop waits on the next due date or posted work; these tests
// wait on real time, but only for as long as the work needs, and never sleep.
TEST(RunLoopRealTime, RunUntilGivesUpAfterItsTimeout)
{
    EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, 0.05));
}

TEST(RunLoopRealTime, WakesForWorkFromOtherThreadsAndForDueCalls)
{
    auto& runLoop = RunLoop::main();
    bool posted = false;
    // The other thread only posts. The block that sets the flag runs on the loop's thread inside
    // runUntil(), so a plain bool is enough here, as is the plain int below.
    std::thread poster([&] { runLoop.perform([&] { posted = true; }); });
    // The 10 seconds are an upper bound for a failing run; the call returns as soon as the
    // condition holds.
    EXPECT_TRUE(runLoop.runUntil([&] { return posted; }, 10));
    poster.join();

    // Work posted while earlier work still waits rides on the first wakeup.
    int ran = 0;
    std::thread burst([&] {
        std::vector<std::function<void()>> blocks;
        blocks.push_back([&] { ++ran; });
        blocks.push_back([&] { ++ran; });
        runLoop.performEach(std::move(blocks));
        runLoop.perform([&] { ++ran; });
    });
    EXPECT_TRUE(runLoop.runUntil([&] { return ran == 3; }, 10));
    burst.join();

    bool delayed = false;
    // No other work is posted here, so the loop has to wake up by itself for the due date.
    runLoop.performAfter(0.01, [&] { delayed = true; });
    EXPECT_TRUE(runLoop.runUntil([&] { return delayed; }, 10));
}

TEST(RunLoopRealTime, StopEndsRunFromTheLoopOrAnotherThread)
{
    auto& runLoop = RunLoop::main();
    runLoop.perform([&] { runLoop.stop(); });
    runLoop.run();

    // This stop() may arrive before run() has begun or while it is waiting. Both must end the run,
    // or the test would hang.
    std::thread stopper([&] { runLoop.stop(); });
    runLoop.run();
    stopper.join();
}
