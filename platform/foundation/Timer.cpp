#include "platform/foundation/Timer.h"

#include "platform/foundation/GuardedCall.h"
#include "platform/foundation/RunLoop.h"

namespace foundation {

namespace {

// A repeating timer with no interval would fire for ever without letting time move; as
// on phones it gets the shortest interval instead.
constexpr double shortestRepeatInterval = 0.0001;

} // namespace

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, Block block)
{
    auto timer = std::shared_ptr<Timer>(new Timer(interval, repeats, std::move(block)));
    timer->schedule(RunLoop::main().now(), 1);
    return timer;
}

Timer::Timer(double interval, bool repeats, Block block)
    : _interval(interval > 0 ? interval : (repeats ? shortestRepeatInterval : 0))
    , _repeats(repeats)
    , _block(std::move(block))
{
}

void Timer::invalidate()
{
    if (!_valid)
        return;
    // The run loop's entry may hold the last reference to this timer.
    auto self = shared_from_this();
    _valid = false;
    unschedule();
    _block = nullptr;
}

void Timer::fire()
{
    if (!_valid)
        return;
    auto self = shared_from_this();
    runBlock();
    if (!_repeats)
        invalidate();
}

void Timer::setFireDate(Date date)
{
    if (!_valid)
        return;
    auto self = shared_from_this();
    unschedule();
    schedule(date, 0);
}

void Timer::runDue()
{
    auto self = shared_from_this();
    // The run loop has taken this firing's entry out of its schedule.
    _entry = 0;
    if (!_valid)
        return;
    // The next period is booked before the block runs, so that the block can move or
    // invalidate it.
    if (_repeats)
        scheduleNextPeriod();
    runBlock();
    if (!_repeats)
        invalidate();
}

void Timer::schedule(Date anchor, uint64_t periods)
{
    _anchor = anchor;
    _periods = periods;
    _fireDate = _periods == 0 ? _anchor : _anchor.addingTimeInterval(double(_periods) * _interval);
    _entry = RunLoop::main().schedule(_fireDate, shared_from_this());
}

void Timer::scheduleNextPeriod()
{
    // Periods that were missed (a block that ran long, a clock set past them) are skipped,
    // not fired in a burst.
    Date now = RunLoop::main().now();
    uint64_t periods = _periods + 1;
    while (_anchor.addingTimeInterval(double(periods) * _interval) <= now)
        periods = std::max(periods + 1, uint64_t(now.timeIntervalSinceDate(_anchor) / _interval));
    schedule(_anchor, periods);
}

void Timer::unschedule()
{
    if (_entry == 0)
        return;
    RunLoop::main().unschedule(_fireDate, _entry);
    _entry = 0;
}

void Timer::runBlock()
{
    // A copy, so that the block may invalidate its own timer while it runs.
    Block block = _block;
    callGuarded([&] {
        if (block)
            block(*this);
    }, "a timer");
}

} // namespace foundation
