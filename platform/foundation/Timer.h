#pragma once

#include "platform/foundation/Date.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace foundation {

// A timer on the main run loop. As on phones, the run loop holds a scheduled timer
// until it is invalidated (or, for a one-shot timer, has fired); the timer holds its block.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Block = std::function<void(Timer&)>;

    // Main thread only.
    static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, Block block);

    void invalidate();
    bool isValid() const { return _valid; }
    // Runs the block now without changing the schedule (a one-shot timer is then invalid).
    // Main thread only, like the rest of the timer.
    void fire();

    Date fireDate() const { return _fireDate; }
    // Moves the next firing; the schedule of a repeating timer continues from there.
    void setFireDate(Date date);
    double timeInterval() const { return _interval; }
    bool repeats() const { return _repeats; }

    // Called by the run loop.
    void runDue();

private:
    Timer(double interval, bool repeats, Block block);
    void schedule(Date anchor, uint64_t periods);
    void scheduleNextPeriod();
    void unschedule();
    void runBlock();

    double _interval;
    bool _repeats;
    Block _block;
    Date _fireDate;
    // Fire dates are _anchor plus a whole number of intervals, so that a long run of periods
    // does not drift by adding up rounding errors.
    Date _anchor;
    uint64_t _periods = 0;
    bool _valid = true;
    // The run loop's schedule entry for _fireDate; 0 while not scheduled.
    uint64_t _entry = 0;
};

} // namespace foundation
