#pragma once

#include "platform/ui/DesktopHost.h"

namespace ui {

// The desktop host's view of the application: the key window, its touches through the
// window's dispatcher, the wheel for the scroll view under the pointer and typing for the
// first responder.
class WindowScreen final : public DesktopScreen {
public:
    gfx::Size size() const override;
    bool needsDisplay() override;
    std::shared_ptr<gfx::Image> render(double scale) override;
    void pointer(TouchPhase phase, gfx::Point location) override;
    void wheel(gfx::Point location, gfx::Point delta) override;
    void text(const std::string& text) override;
    void key(EditingKey key) override;
};

} // namespace ui
