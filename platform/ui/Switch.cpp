/*
 * A two-state control drawn wholly in code at a fixed size. Constructors and frame changes keep
 * the origin they are given and replace the size. A finished touch flips the state through the
 * same setter the owner uses, and then reports the change; drawing reads the state, the tint and
 * the highlight each time.
 */
#include "platform/ui/Switch.h"

#include "platform/graphics/Text.h"

namespace ui {

Switch::Switch() : Switch(gfx::Rect(0, 0, width, height)) {}

Switch::Switch(const gfx::Rect& frame) : Control(gfx::Rect(frame.origin, {width, height}))
{
    setOpaque(false);
}

void Switch::setFrame(const gfx::Rect& frame)
{
    Control::setFrame({frame.origin, {width, height}});
}

gfx::Size Switch::sizeThatFits(gfx::Size) const
{
    return {width, height};
}

// Sends no event, so an owner that sets the state in code is not called back; the event comes from
// a touch. The new state shows at the next drawing, whatever the second argument.
void Switch::setOn(bool on, bool)
{
    if (_on == on)
        return;
    _on = on;
    setNeedsDisplay();
}

void Switch::setOnTintColor(std::optional<gfx::Color> color)
{
    _onTint = color;
    setNeedsDisplay();
}

void Switch::endTrackingWithTouch(const Touch& touch, const Event* event)
{
    Control::endTrackingWithTouch(touch, event);
    // Letting go outside the tracking area leaves the state as it was and sends nothing.
    if (!isInsideForTracking(touch.locationInView(this)))
        return;
    // The state changes before the event goes out, so listeners read the new value.
    setOn(!_on, true);
    sendActionsForControlEvents(ControlEventValueChanged);
}

void Switch::drawRect(gfx::Context& context, const gfx::Rect&)
{
    // Half a point of inset keeps the outline within the bounds: the box is 78 by 26, with end
    // radius 13.
    gfx::Rect box = bounds().insetBy(0.5, 0.5);
    double radius = box.height() / 2;
    gfx::Color track = _on ? _onTint.value_or(gfx::Color(0.0, 0.5, 0.92)) : gfx::Color::grey(0.93);
    context.setFillColor(track);
    context.beginPath();
    context.addRoundedRect(box, radius);
    context.fillPath();
    context.setStrokeColor(gfx::Color::grey(0.55));
    context.setLineWidth(1);
    context.beginPath();
    context.addRoundedRect(box, radius);
    context.strokePath();

    gfx::TextStyle style;
    style.color = _on ? gfx::Color::white() : gfx::Color::grey(0.45);
    style.alignment = gfx::TextAlignment::Center;
    style.numberOfLines = 1;
    gfx::Font font = gfx::Font::boldSystemFont(14);
    double lineHeight = gfx::Text::lineHeight(font);
    // The label is centred in the 52 points the knob leaves free: on the left when on, on the
    // right when off.
    gfx::Rect label = _on ? gfx::Rect(box.minX(), box.midY() - lineHeight / 2, box.width() - box.height(), lineHeight)
                          : gfx::Rect(box.minX() + box.height(), box.midY() - lineHeight / 2, box.width() - box.height(), lineHeight);
    context.drawText(_on ? "ON" : "OFF", font, label, style);

    gfx::Rect knob = _on ? gfx::Rect(box.maxX() - box.height(), box.minY(), box.height(), box.height())
                         : gfx::Rect(box.minX(), box.minY(), box.height(), box.height());
    context.setFillColor(isHighlighted() ? gfx::Color::grey(0.85) : gfx::Color::white());
    context.fillEllipseInRect(knob);
    context.setStrokeColor(gfx::Color::grey(0.6));
    context.beginPath();
    context.addEllipseInRect(knob);
    context.strokePath();
}

} // namespace ui
