/*
 * Places and times a row of dots. Layout, a new diameter and a new fill colour all end in
 * setupDots, which builds the dots when their number is off, then places, colours and starts them.
 * makeDots copies the row's duration into the dots, so it must be set before the first setup.
 */
#include "kit/ZNDotsLoaderLayer.h"

void ZNDotsLoaderLayer::setDotDiameter(double diameter)
{
    // The negated test turns NaN away too.
    if (diameter == _dotDiameter || !(diameter > 0))
        return;
    _dotDiameter = diameter;
    setupDots();
}

void ZNDotsLoaderLayer::setFillColor(std::optional<gfx::Color> color)
{
    ZNLoaderLayer::setFillColor(color);
    setupDots();
}

void ZNDotsLoaderLayer::layoutSublayers()
{
    ZNLoaderLayer::layoutSublayers();
    setupDots();
}

void ZNDotsLoaderLayer::makeDots()
{
    const double duration = animationDuration();
    // One share more than there are dots leaves a rest at the end: 1 second and 3 dots give the
    // windows 0 to 0.25, 0.25 to 0.5 and 0.5 to 0.75.
    const double step = duration / (_numberOfDots + 1);
    std::vector<std::shared_ptr<ZNSingleDotLoaderLayer>> dots;
    for (unsigned i = 0; i < _numberOfDots; ++i) {
        auto dot = std::make_shared<ZNSingleDotLoaderLayer>();
        dot->setStartTime(step * i);
        dot->setStopTime(step * (i + 1));
        dot->setAnimationDuration(duration);
        dots.push_back(std::move(dot));
    }
    for (const auto& old : _dotLayers) {
        old->stopAnimating();
        old->removeFromSuperlayer();
    }
    _dotLayers = std::move(dots);
}

void ZNDotsLoaderLayer::setupDots()
{
    if (_dotLayers.size() != _numberOfDots)
        makeDots();
    if (_dotLayers.empty())
        return;

    const double n = _numberOfDots;
    const double diameter = _dotDiameter;
    const gfx::Size size = bounds().size;
    const double gap = 1.2 * diameter;
    // With width 300 and diameter 30 the gap is 36 and left is 69; the dots start at 84, 135 and
    // 186, so 84 stays free on both sides.
    const double left = (size.width - n * diameter - (n - 1) * gap) / 2;
    const double y = (size.height - diameter) / 2;
    for (size_t i = 0; i < _dotLayers.size(); ++i) {
        const auto& dot = _dotLayers[i];
        dot->setFrame(gfx::Rect(left + gap * i + diameter * (i + 1) / 2, y, diameter, diameter));
        dot->setFillColor(fillColor());
        addSublayer(dot);
        dot->startAnimating();
    }
}
