#pragma once

#include "kit/ZNLoaderLayer.h"
#include "kit/ZNSingleDotLoaderLayer.h"

#include <memory>
#include <vector>

// The loader's row of three dots, centred in the layer, that pulse one after the other.
// The dots are made the first time they are set up, with the duration the row has then,
// each taking its share of the cycle; every layout, diameter change or fill colour change places them
// again, colours them with the row's fill colour and restarts their pulse. The row's own
// start and stop are the base layer's (they do nothing). Main thread only.
class ZNDotsLoaderLayer : public ZNLoaderLayer {
public:
    ZNDotsLoaderLayer() = default;

    unsigned numberOfDots() const { return _numberOfDots; }
    // Left to right.
    const std::vector<std::shared_ptr<ZNSingleDotLoaderLayer>>& dotLayers() const { return _dotLayers; }

    double dotDiameter() const { return _dotDiameter; }
    // Values that are not positive are ignored.
    void setDotDiameter(double diameter);
    void setFillColor(std::optional<gfx::Color> color) override;

    void layoutSublayers() override;
    void setupDots();

private:
    void makeDots();

    unsigned _numberOfDots = 3;
    std::vector<std::shared_ptr<ZNSingleDotLoaderLayer>> _dotLayers;
    double _dotDiameter = 30;
};
