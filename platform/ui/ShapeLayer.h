/*
 * Declares a layer whose content is a single path with optional fill and stroke colours and pen
 * settings. The setters go through the source file, where each marks the layer changed, so a
 * subclass that overrides one should call the base version.
 */
#pragma once

#include "platform/ui/Layer.h"

#include <vector>

namespace ui {

// A layer that fills and strokes a path in its bounds coordinates. The fill is opaque
// black and the stroke absent until set.
class ShapeLayer : public Layer {
public:
    static std::shared_ptr<ShapeLayer> layer() { return std::make_shared<ShapeLayer>(); }

    const std::optional<gfx::Path>& path() const { return _path; }
    virtual void setPath(std::optional<gfx::Path> path);
    const std::optional<gfx::Color>& fillColor() const { return _fillColor; }
    virtual void setFillColor(std::optional<gfx::Color> color);
    const std::optional<gfx::Color>& strokeColor() const { return _strokeColor; }
    void setStrokeColor(std::optional<gfx::Color> color);
    double lineWidth() const { return _lineWidth; }
    void setLineWidth(double width);
    gfx::LineCap lineCap() const { return _lineCap; }
    void setLineCap(gfx::LineCap cap);
    gfx::LineJoin lineJoin() const { return _lineJoin; }
    void setLineJoin(gfx::LineJoin join);
    const std::vector<double>& lineDashPattern() const { return _lineDashPattern; }
    void setLineDashPattern(std::vector<double> pattern);

    void drawInContext(gfx::Context& context) override;
    // The path may run past the bounds, so content is not clipped to them, and drawingBounds
    // reports the larger area.
    bool clipsContentToBounds() const override { return false; }
    gfx::Rect drawingBounds() const override;

private:
    std::optional<gfx::Path> _path;
    // An empty colour turns the fill off, which differs from the default.
    std::optional<gfx::Color> _fillColor = gfx::Color::black();
    std::optional<gfx::Color> _strokeColor;
    // The width has no effect until a stroke colour is set, and zero or less draws no stroke.
    double _lineWidth = 1;
    gfx::LineCap _lineCap = gfx::LineCap::Butt;
    gfx::LineJoin _lineJoin = gfx::LineJoin::Miter;
    std::vector<double> _lineDashPattern;
};

} // namespace ui
