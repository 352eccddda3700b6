#pragma once

#include "kit/ZNLoaderLayer.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Path.h"

// One dot of the loader: a circle as wide as the layer that rests invisible until it is
// started, then pulses for ever, growing and brightening between its start and stop
// times within each cycle. Main thread only.
class ZNSingleDotLoaderLayer : public ZNLoaderLayer {
public:
    static constexpr const char* mainAnimationKey = "main_animation_group";

    ZNSingleDotLoaderLayer();

    // Seconds within one cycle: the dot rests until the start time and is brightest at
    // the stop time.
    double startTime() const { return _startTime; }
    void setStartTime(double time) { _startTime = time; }
    double stopTime() const { return _stopTime; }
    void setStopTime(double time) { _stopTime = time; }

    void layoutSublayers() override;
    // A circle whose diameter is the layer's width, centred in its height.
    gfx::Path createSingleDotPath() const;

    // Restarts the pulse from the beginning of a cycle.
    void startAnimating() override;
    // Starts the pulse unless it runs; the offset is not used.
    void startAnimatingWithOffset(double offset) override;
    // Makes the dot invisible again.
    void stopAnimating() override;

    // A colour from components of 0 to 255.
    static gfx::Color createColorFromRed(int red, int green, int blue, int alpha);

private:
    double _startTime = 0;
    double _stopTime = 0;
};
