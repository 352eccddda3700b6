#pragma once

#include "platform/foundation/Clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace foundation {

class ManualClock;
class Timer;

// Whether the caller runs on the main thread (the one that first asked for RunLoop::main()).
bool isMainThread();

// The main thread's run loop: it runs the main queue's blocks, fires timers and delayed
// calls by its clock, and ends each turn by releasing what was kept alive for the turn and
// running the end-of-turn blocks. One per process; the thread that first calls main() is
// the main thread.
class RunLoop {
public:
    static RunLoop& main();

    // The clock that "now", timers and delays read; a SystemClock until replaced. Replacing
    // it keeps scheduled timers at their absolute due dates.
    void setClock(std::shared_ptr<Clock> clock);
    const Clock& clock() const;
    Date now() const { return clock().now(); }

    // Runs the block on the main thread on a later turn. Safe from any thread.
    void perform(std::function<void()> block);
    // The blocks in their order, each as if performed alone, with one wakeup of the loop
    // for them all. Any thread.
    void performEach(std::vector<std::function<void()>> blocks);
    // Runs the block on the main thread once `delay` seconds of the clock have passed.
    void performAfter(double delay, std::function<void()> block);
    // Runs the block once at the end of the current turn (called outside a turn: at the end
    // of the next one). Main thread only; from another thread it is handed to the main
    // thread first.
    void performAtEndOfTurn(std::function<void()> block);

    // Keeps the object alive until the current turn ends: the stand-in for autorelease, for
    // objects whose last owner lets go of them inside their own callback. Main thread only,
    // like performAtEndOfTurn.
    void keepAliveUntilEndOfTurn(std::shared_ptr<void> object);

    // Runs until stop() is called.
    void run();
    void stop();
    // Runs turns until the predicate holds (true) or `timeout` seconds of real time have
    // passed (false). The clock is not advanced: with a ManualClock only work that is due
    // runs. For tests waiting on replies from other threads; the predicate is also checked
    // every few milliseconds while the loop is idle.
    bool runUntil(const std::function<bool()>& predicate, double timeout);
    // Runs everything that is due now, including work that this work makes due, then
    // ends the turn. Returns whether anything ran.
    bool runPending();

    // Forgets every posted block, delayed call and timer (the timers are invalidated) and
    // everything waiting for the end of a turn, so that one test leaves nothing behind for
    // the next. Main thread only.
    void discardPendingWork();

    class Impl;

private:
    friend class ManualClock;
    friend class Timer;

    RunLoop();
    ~RunLoop();

    void advance(ManualClock& clock, double seconds);
    // The schedule entry of a timer, identified by its due date and the returned number.
    uint64_t schedule(Date due, std::shared_ptr<Timer> timer);
    void unschedule(Date due, uint64_t entry);

    std::unique_ptr<Impl> _impl;
};

} // namespace foundation
