#pragma once

#include "platform/ui/Animation.h"

#include <string>

namespace ui {

// Moves one property from a value to another. Without a from-value it starts at the
// value that the property shows without this animation; without a to-value it ends at
// the model value.
class BasicAnimation final : public Animation {
public:
    static std::shared_ptr<BasicAnimation> animationWithKeyPath(std::string keyPath);
    std::shared_ptr<Animation> clone() const override;

    const std::string& keyPath() const { return _keyPath; }
    const std::optional<AnimationValue>& fromValue() const { return _fromValue; }
    void setFromValue(std::optional<AnimationValue> value) { _fromValue = std::move(value); }
    const std::optional<AnimationValue>& toValue() const { return _toValue; }
    void setToValue(std::optional<AnimationValue> value) { _toValue = std::move(value); }

    explicit BasicAnimation(std::string keyPath) : _keyPath(std::move(keyPath)) {}

protected:
    void applyAtLocalTime(double localTime, LayerProperties& presentation, const LayerProperties& model) const override;

private:
    std::string _keyPath;
    std::optional<AnimationValue> _fromValue;
    std::optional<AnimationValue> _toValue;
};

} // namespace ui
