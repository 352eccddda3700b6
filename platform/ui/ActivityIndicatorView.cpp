/*
 * Draws a wheel of spokes once and lets a repeating layer animation turn it. startAnimating() and
 * stopAnimating() add and remove that animation under one key, with _animating as the guard, and
 * hiding follows from _animating and _hidesWhenStopped together.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include "platform/ui/BasicAnimation.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace ui {

namespace {

constexpr int spokes = 12;
constexpr const char* spinKey = "spin";

double sideOf(ActivityIndicatorViewStyle style)
{
    return style == ActivityIndicatorViewStyle::WhiteLarge ? 37 : 20;
}

} // namespace

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : View(gfx::Rect(0, 0, sideOf(style), sideOf(style)))
    , _style(style)
{
    setBackgroundColor(std::nullopt);
    setOpaque(false);
    setUserInteractionEnabled(false);
    // A new wheel is stopped and hides when stopped, so it begins hidden.
    setHidden(true);
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style)
{
    _style = style;
    gfx::Rect current = frame();
    // The size changes around the centre: a 20-point wheel at x = 10 has its middle at 20, so at
    // 37 points it moves to x = 1.5.
    setFrame(gfx::Rect(current.midX() - sideOf(style) / 2, current.midY() - sideOf(style) / 2, sideOf(style), sideOf(style)));
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    _hidesWhenStopped = hides;
    // A turning wheel stays visible and the setting takes effect in stopAnimating(); a stopped one
    // is hidden or shown at once.
    if (!_animating)
        setHidden(hides);
}

void ActivityIndicatorView::startAnimating()
{
    // A second start leaves the running turn alone, so the wheel does not jump back to angle 0.
    if (_animating)
        return;
    _animating = true;
    setHidden(false);
    auto spin = BasicAnimation::animationWithKeyPath("transform.rotation");
    spin->setFromValue(0.0);
    spin->setToValue(2 * std::numbers::pi);
    spin->setDuration(1);
    // One turn a second without end; only removing the animation by its key stops it.
    spin->setRepeatCount(std::numeric_limits<double>::infinity());
    layer()->addAnimation(spin, spinKey);
}

void ActivityIndicatorView::stopAnimating()
{
    if (!_animating)
        return;
    _animating = false;
    layer()->removeAnimation(spinKey);
    if (_hidesWhenStopped)
        setHidden(true);
}

// The offered size is ignored: the style alone decides.
gfx::Size ActivityIndicatorView::sizeThatFits(gfx::Size) const
{
    return {sideOf(_style), sideOf(_style)};
}

void ActivityIndicatorView::drawRect(gfx::Context& context, const gfx::Rect&)
{
    gfx::Rect area = bounds();
    double radius = std::min(area.width(), area.height()) / 2;
    if (radius <= 0)
        return;
    gfx::Color color = _style == ActivityIndicatorViewStyle::Gray ? gfx::Color::grey(0.45) : gfx::Color::white();
    gfx::Point center = area.center();
    context.saveGState();
    context.setLineCap(gfx::LineCap::Round);
    // The round caps add half the line width, 0.11 of the radius, to the outer end at 0.88, so the
    // spokes reach 0.99 and stay within the bounds.
    context.setLineWidth(radius * 0.22);
    // Spokes stand 30 degrees apart. Opacity rises with the angle from 0.25 at spoke 0 to 1 at
    // spoke 11, and the rotation also goes towards larger angles, so the brightest spoke leads.
    for (int i = 0; i < spokes; ++i) {
        double angle = 2 * std::numbers::pi * i / spokes;
        double dx = std::cos(angle), dy = std::sin(angle);
        // Spokes fade out behind the leading one.
        context.setStrokeColor(color.withAlpha(0.25 + 0.75 * double(i) / (spokes - 1)));
        context.moveTo({center.x + dx * radius * 0.45, center.y + dy * radius * 0.45});
        context.lineTo({center.x + dx * radius * 0.88, center.y + dy * radius * 0.88});
        context.strokePath();
    }
    context.restoreGState();
}

} // namespace ui
