#pragma once

#include "platform/ui/ShapeLayer.h"

// The base of the loader's layers: an animation duration and whether the layer pulses.
// Its own start and stop do nothing; the layers that move override them. Main thread only.
class ZNLoaderLayer : public ui::ShapeLayer {
public:
    virtual void startAnimating() {}
    virtual void startAnimatingWithOffset(double /*offset*/) {}
    virtual void stopAnimating() {}
    bool isAnimating() const { return _isAnimating; }

    // Seconds of one pulse cycle.
    double animationDuration() const { return _animationDuration; }
    void setAnimationDuration(double duration) { _animationDuration = duration; }

protected:
    bool _isAnimating = false;
    double _animationDuration = 0;
};
