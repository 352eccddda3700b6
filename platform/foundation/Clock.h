#pragma once

#include "platform/foundation/Date.h"

#include <atomic>

namespace foundation {

// The one clock that timers, delayed calls, animations and Date::now() read. The main run
// loop owns it; tests install a ManualClock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Date now() const = 0;
};

// Wall-clock time.
class SystemClock final : public Clock {
public:
    Date now() const override;
};

// Time that moves only when a test says so. advance() fires, in time order, every timer
// and delayed call of the main run loop that falls due, each at its own due time (so a
// timer sees Date::now() equal to its fire date), and runs the main queue's pending work
// after each of them. Install with RunLoop::main().setClock().
class ManualClock final : public Clock {
public:
    explicit ManualClock(Date start = Date::fromTimeIntervalSince1970(1'800'000'000));
    // Other threads may read the time while the main thread moves it.
    Date now() const override { return _now.load(); }
    void setNow(Date now) { _now.store(now); }
    // Main thread only. A negative amount counts as zero: time never runs backwards here.
    void advance(double seconds);

private:
    std::atomic<Date> _now;
};

} // namespace foundation
