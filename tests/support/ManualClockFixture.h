#pragma once

#include "platform/foundation/Clock.h"

#include <gtest/gtest.h>

#include <memory>

namespace testing_support {

// Runs a test on a fresh manual clock: the main run loop starts with no pending work and
// reads the clock from this fixture; afterwards the pending work is dropped and the system
// clock comes back, so nothing of one test reaches the next.
class ManualClockFixture : public ::testing::Test {
protected:
    ManualClockFixture();
    ~ManualClockFixture() override;

    foundation::ManualClock& clock() { return *_clock; }
    void advance(double seconds) { _clock->advance(seconds); }

private:
    std::shared_ptr<foundation::ManualClock> _clock;
};

} // namespace testing_support
