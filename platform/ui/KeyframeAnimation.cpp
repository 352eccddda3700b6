/*
 * Finds the value for a moment of the cycle by locating the pair of key times around the paced
 * fraction and interpolating between their values. With no values the presentation is left as it
 * was.
 */
#include "platform/ui/KeyframeAnimation.h"

namespace ui {

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::animationWithKeyPath(std::string keyPath)
{
    return std::make_shared<KeyframeAnimation>(std::move(keyPath));
}

std::shared_ptr<Animation> KeyframeAnimation::clone() const
{
    return std::make_shared<KeyframeAnimation>(*this);
}

std::optional<AnimationValue> KeyframeAnimation::valueAtFraction(double fraction) const
{
    if (_values.empty())
        return std::nullopt;
    if (_values.size() == 1)
        return _values.front();
    // Three values without matching key times get 0, 0.5 and 1. A single value has returned above,
    // which keeps the divisor from being zero.
    std::vector<double> times = _keyTimes;
    if (times.size() != _values.size()) {
        times.clear();
        for (size_t i = 0; i < _values.size(); ++i)
            times.push_back(double(i) / double(_values.size() - 1));
    }
    if (fraction <= times.front())
        return _values.front();
    // The first key time not below the fraction ends the segment, so key times must ascend. With
    // 0, 0.5 and 1, a fraction of 0.75 lies halfway from the second value to the third.
    for (size_t i = 1; i < times.size(); ++i) {
        if (fraction <= times[i]) {
            double span = times[i] - times[i - 1];
            double t = span > 0 ? (fraction - times[i - 1]) / span : 1;
            return interpolate(_values[i - 1], _values[i], t);
        }
    }
    return _values.back();
}

void KeyframeAnimation::applyAtLocalTime(double localTime, LayerProperties& presentation, const LayerProperties&) const
{
    if (auto value = valueAtFraction(pacedFraction(localTime)))
        presentation.setValue(_keyPath, *value);
}

} // namespace ui
