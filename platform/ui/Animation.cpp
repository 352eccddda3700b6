/*
 * Turns the seconds since an animation began into a moment within one cycle, and that moment into
 * values. apply() asks localTime(), which limits the elapsed time by activeDuration() and the fill
 * mode, then hands the result to the subclass's applyAtLocalTime().
 */
#include "platform/ui/Animation.h"

#include <cmath>
#include <limits>

namespace ui {

double Animation::activeDuration() const
{
    if (std::isinf(_repeatCount))
        return std::numeric_limits<double>::infinity();
    double cycles = _repeatCount > 0 ? _repeatCount : 1;
    return effectiveDuration() * cycles * (_autoreverses ? 2 : 1);
}

std::optional<double> Animation::localTime(double elapsed) const
{
    double duration = effectiveDuration();
    if (elapsed < 0) {
        if (_fillMode == FillMode::Backwards || _fillMode == FillMode::Both)
            return 0.0;
        return std::nullopt;
    }
    double active = activeDuration();
    if (elapsed >= active) {
        if (_fillMode != FillMode::Forwards && _fillMode != FillMode::Both)
            return std::nullopt;
        // Holding at the end keeps a partial cycle partial: 1.5 runs of 2 s stop at 3 s, which is
        // 1 s into the cycle.
        elapsed = active;
    }
    double cycle = duration * (_autoreverses ? 2 : 1);
    double within = std::fmod(elapsed, cycle);
    // The very end of a cycle is its last moment, not the first of the next one.
    if (within == 0 && elapsed > 0)
        within = cycle;
    // The way back is mirrored: with a duration of 2 s, 3 s elapsed becomes 1 s.
    if (_autoreverses && within > duration)
        within = cycle - within;
    return within;
}

double Animation::pacedFraction(double localTime) const
{
    double fraction = localTime / effectiveDuration();
    return _timingFunction ? _timingFunction->valueAt(fraction) : fraction;
}

bool Animation::apply(double elapsed, LayerProperties& presentation, const LayerProperties& model) const
{
    auto time = localTime(elapsed);
    if (!time)
        return false;
    applyAtLocalTime(*time, presentation, model);
    return true;
}

} // namespace ui
