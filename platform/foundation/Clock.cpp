/*
 * Routes the current date and manual time steps through the main run loop, while the system clock
 * reads std::chrono directly.
 */
#include "platform/foundation/Clock.h"

#include "platform/foundation/RunLoop.h"

#include <chrono>

namespace foundation {

Date Date::now()
{
    return RunLoop::main().now();
}

Date SystemClock::now() const
{
    // Counting in double keeps fractions: 1500 ms after the epoch gives 1.5.
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return Date::fromTimeIntervalSince1970(std::chrono::duration<double>(sinceEpoch).count());
}

ManualClock::ManualClock(Date start)
    : _now(start)
{
}

void ManualClock::advance(double seconds)
{
    RunLoop::main().advance(*this, seconds);
}

} // namespace foundation
