#pragma once

#include "platform/ui/DesktopHost.h"
#include "platform/ui/StatusBar.h"

#include <optional>

namespace ui {

// The desktop host's view of the application: the key window, its touches through the
// window's dispatcher, the wheel for the scroll view under the pointer and typing for the
// first responder. The screen is drawn again when the window changed, while it animates
// and when the status bar shows something else (the minute turned, the activity
// indicator, the style or the hidden flag).
class WindowScreen final : public DesktopScreen {
public:
    gfx::Size size() const override;
    bool needsDisplay() override;
    std::shared_ptr<gfx::Image> render(double scale) override;
    void pointer(TouchPhase phase, gfx::Point location) override;
    void wheel(gfx::Point location, gfx::Point delta) override;
    void text(const std::string& text) override;
    void key(EditingKey key) override;

private:
    static StatusBar::Appearance statusBarAppearance();

    std::optional<StatusBar::Appearance> _shownStatusBar;
};

} // namespace ui
