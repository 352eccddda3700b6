#pragma once

#include "platform/ui/Window.h"
#include "tests/support/ManualClockFixture.h"

#include <memory>

namespace testing_support {

// A phone's key window on the manual clock, with the test kit driving it; no keyboard,
// first responder or alert is left over from another test.
class UIFixture : public ManualClockFixture {
protected:
    UIFixture();
    ~UIFixture() override;

    std::shared_ptr<ui::Window> window;
};

} // namespace testing_support
