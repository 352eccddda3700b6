/*
 * Stores a path with its paint settings, marks the layer changed at each new setting, and paints
 * the path when asked to draw. drawingBounds reports how far that painting may reach, so it has to
 * be kept in step with drawInContext.
 */
#include "platform/ui/ShapeLayer.h"

namespace ui {

void ShapeLayer::setPath(std::optional<gfx::Path> path)
{
    _path = std::move(path);
    markChanged();
}

void ShapeLayer::setFillColor(std::optional<gfx::Color> color)
{
    _fillColor = color;
    markChanged();
}

void ShapeLayer::setStrokeColor(std::optional<gfx::Color> color)
{
    _strokeColor = color;
    markChanged();
}

void ShapeLayer::setLineWidth(double width)
{
    _lineWidth = width;
    markChanged();
}

void ShapeLayer::setLineCap(gfx::LineCap cap)
{
    _lineCap = cap;
    markChanged();
}

void ShapeLayer::setLineJoin(gfx::LineJoin join)
{
    _lineJoin = join;
    markChanged();
}

void ShapeLayer::setLineDashPattern(std::vector<double> pattern)
{
    _lineDashPattern = std::move(pattern);
    markChanged();
}

gfx::Rect ShapeLayer::drawingBounds() const
{
    if (!_path || _path->isEmpty())
        return bounds();
    // The box grows by the full line width, though a straight edge reaches out only half of it: a
    // width of 4 adds 4 on each side where the line covers 2.
    double pen = _strokeColor ? _lineWidth : 0;
    return bounds().unionWith(_path->boundingBox().insetBy(-pen, -pen));
}

void ShapeLayer::drawInContext(gfx::Context& context)
{
    if (_path && !_path->isEmpty()) {
        if (_fillColor && !_fillColor->isClear()) {
            context.setFillColor(*_fillColor);
            context.addPath(*_path);
            context.fillPath();
        }
        // The stroke follows the fill so that its inner half is not painted over.
        if (_strokeColor && !_strokeColor->isClear() && _lineWidth > 0) {
            // Saving the state keeps the pen settings from leaking into the base class's drawing
            // below.
            context.saveGState();
            context.setStrokeColor(*_strokeColor);
            context.setLineWidth(_lineWidth);
            context.setLineCap(_lineCap);
            context.setLineJoin(_lineJoin);
            context.setLineDash(0, _lineDashPattern);
            context.addPath(*_path);
            context.strokePath();
            context.restoreGState();
        }
    }
    // This runs even without a path, and whatever it draws lands on top of the shape.
    Layer::drawInContext(context);
}

} // namespace ui
