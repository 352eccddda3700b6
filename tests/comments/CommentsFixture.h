#pragma once

#include "platform/ui/Window.h"
#include "tests/core/ManagerFixture.h"

#include <memory>

namespace comments_testing {

// The demo bundle as the main bundle with fresh user defaults, through the manager's
// fixture; a key window; the test kit on the manual clock; text measured with the fixed
// metrics (every character half its point size wide, lines 1.2 times it high), so that
// heights can be worked out by hand.
class CommentsFixture : public core_testing::ManagerFixture {
protected:
    CommentsFixture();
    ~CommentsFixture() override;

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
};

} // namespace comments_testing
