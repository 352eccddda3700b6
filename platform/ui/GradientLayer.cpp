/*
 * Paints a linear gradient across the layer's bounds, then lets the base Layer draw over it. Each
 * setter marks the layer changed so that it is drawn again.
 */
#include "platform/ui/GradientLayer.h"

namespace ui {

void GradientLayer::setColors(std::vector<gfx::Color> colors)
{
    _colors = std::move(colors);
    markChanged();
}

void GradientLayer::setLocations(std::vector<double> locations)
{
    _locations = std::move(locations);
    markChanged();
}

void GradientLayer::setStartPoint(gfx::Point point)
{
    _startPoint = point;
    markChanged();
}

void GradientLayer::setEndPoint(gfx::Point point)
{
    _endPoint = point;
    markChanged();
}

void GradientLayer::drawInContext(gfx::Context& context)
{
    const gfx::Rect& area = bounds();
    if (!_colors.empty() && !area.isEmpty()) {
        // With bounds at (10, 20) sized 100 by 50, the unit point (0.5, 1) becomes (60, 70).
        auto unitToBounds = [&](gfx::Point unit) {
            return gfx::Point(area.minX() + unit.x * area.width(), area.minY() + unit.y * area.height());
        };
        // The saved state confines the clip to the gradient, so it does not reach the base drawing
        // below.
        context.saveGState();
        context.clipToRect(area);
        context.drawLinearGradient(gfx::Gradient{_colors, _locations}, unitToBounds(_startPoint),
            unitToBounds(_endPoint), gfx::GradientDrawsBeforeStartLocation | gfx::GradientDrawsAfterEndLocation);
        context.restoreGState();
    }
    Layer::drawInContext(context);
}

} // namespace ui
