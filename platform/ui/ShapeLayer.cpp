#include "platform/ui/ShapeLayer.h"

namespace ui {

void ShapeLayer::setPath(std::optional<gfx::Path> path)
{
    _path = std::move(path);
    contentChanged();
}

void ShapeLayer::setFillColor(std::optional<gfx::Color> color)
{
    _fillColor = color;
    contentChanged();
}

void ShapeLayer::setStrokeColor(std::optional<gfx::Color> color)
{
    _strokeColor = color;
    contentChanged();
}

void ShapeLayer::setLineWidth(double width)
{
    _lineWidth = width;
    contentChanged();
}

void ShapeLayer::setLineCap(gfx::LineCap cap)
{
    _lineCap = cap;
    contentChanged();
}

void ShapeLayer::setLineJoin(gfx::LineJoin join)
{
    _lineJoin = join;
    contentChanged();
}

void ShapeLayer::setLineDashPattern(std::vector<double> pattern)
{
    _lineDashPattern = std::move(pattern);
    contentChanged();
}

gfx::Rect ShapeLayer::drawingBounds() const
{
    if (!_path || _path->isEmpty())
        return bounds();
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
        if (_strokeColor && !_strokeColor->isClear() && _lineWidth > 0) {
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
    Layer::drawInContext(context);
}

} // namespace ui
