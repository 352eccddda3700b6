/*
 * Swaps the main run loop's clock around a test, discarding pending work before each swap so that
 * nothing queued under one clock runs under the other.
 */
#include "tests/support/ManualClockFixture.h"

#include "platform/foundation/RunLoop.h"

namespace testing_support {

ManualClockFixture::ManualClockFixture()
    : _clock(std::make_shared<foundation::ManualClock>())
{
    auto& runLoop = foundation::RunLoop::main();
    runLoop.discardPendingWork();
    runLoop.setClock(_clock);
}

ManualClockFixture::~ManualClockFixture()
{
    auto& runLoop = foundation::RunLoop::main();
    runLoop.discardPendingWork();
    runLoop.setClock(std::make_shared<foundation::SystemClock>());
}

} // namespace testing_support
