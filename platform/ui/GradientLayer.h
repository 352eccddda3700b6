#pragma once

#include "platform/ui/Layer.h"

#include <vector>

namespace ui {

// A layer that fills its bounds with a linear gradient. Start and end points are in
// the unit square of the bounds ((0, 0) top left); beyond them the end colours continue.
// Without locations the colours are spread evenly.
class GradientLayer : public Layer {
public:
    static std::shared_ptr<GradientLayer> layer() { return std::make_shared<GradientLayer>(); }

    const std::vector<gfx::Color>& colors() const { return _colors; }
    void setColors(std::vector<gfx::Color> colors);
    const std::vector<double>& locations() const { return _locations; }
    void setLocations(std::vector<double> locations);
    gfx::Point startPoint() const { return _startPoint; }
    void setStartPoint(gfx::Point point);
    gfx::Point endPoint() const { return _endPoint; }
    void setEndPoint(gfx::Point point);

    void drawInContext(gfx::Context& context) override;

private:
    std::vector<gfx::Color> _colors;
    std::vector<double> _locations;
    gfx::Point _startPoint{0.5, 0};
    gfx::Point _endPoint{0.5, 1};
};

} // namespace ui
