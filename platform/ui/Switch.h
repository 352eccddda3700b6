#pragma once

#include "platform/ui/Control.h"

#include <optional>

namespace ui {

// An on and off switch of a phone switch's fixed size; a tap turns it and sends a value
// change.
class Switch : public Control {
public:
    static constexpr double width = 79;
    static constexpr double height = 27;

    Switch();
    explicit Switch(const gfx::Rect& frame);

    bool isOn() const { return _on; }
    void setOn(bool on, bool animated = false);
    std::optional<gfx::Color> onTintColor() const { return _onTint; }
    void setOnTintColor(std::optional<gfx::Color> color);

    // The size stays a phone switch's, whatever the frame asks.
    void setFrame(const gfx::Rect& frame) override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void endTrackingWithTouch(const Touch& touch, const Event* event) override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    bool _on = false;
    std::optional<gfx::Color> _onTint;
};

} // namespace ui
