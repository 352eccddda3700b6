#pragma once

#include "platform/ui/Animation.h"

#include <string>
#include <vector>

namespace ui {

// Moves one property through a list of values, each reached at its key time (a fraction
// of the duration; evenly spread when the key times are missing or do not match the
// values), in straight lines between them. Before the first key time the first value
// shows, after the last the last value is held until the cycle ends.
class KeyframeAnimation final : public Animation {
public:
    static std::shared_ptr<KeyframeAnimation> animationWithKeyPath(std::string keyPath);
    std::shared_ptr<Animation> clone() const override;

    const std::string& keyPath() const { return _keyPath; }
    const std::vector<AnimationValue>& values() const { return _values; }
    void setValues(std::vector<AnimationValue> values) { _values = std::move(values); }
    const std::vector<double>& keyTimes() const { return _keyTimes; }
    void setKeyTimes(std::vector<double> keyTimes) { _keyTimes = std::move(keyTimes); }

    explicit KeyframeAnimation(std::string keyPath) : _keyPath(std::move(keyPath)) {}

    // The value at a fraction of the cycle (after the timing function).
    std::optional<AnimationValue> valueAtFraction(double fraction) const;

protected:
    void applyAtLocalTime(double localTime, LayerProperties& presentation, const LayerProperties& model) const override;

private:
    std::string _keyPath;
    std::vector<AnimationValue> _values;
    std::vector<double> _keyTimes;
};

} // namespace ui
