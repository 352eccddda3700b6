#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>

// The clear full-size overlay under a kit popover's panel. Each hit test of a touch tells
// whether it landed on the overlay itself (outside the panel) or on anything above it; the
// hit view is returned unchanged either way. Main thread only.
class ZNTouchView : public ui::View {
public:
    using View::View;
    ~ZNTouchView() override;

    void setTouchedOutsideBlock(std::function<void()> block) { _outsideBlock = std::move(block); }
    void setTouchedInsideBlock(std::function<void()> block) { _insideBlock = std::move(block); }

    // Only touch hit tests (those with an event) run a block.
    std::shared_ptr<ui::View> hitTest(gfx::Point point, const ui::Event* event) override;

private:
    std::function<void()> _outsideBlock;
    std::function<void()> _insideBlock;
};
