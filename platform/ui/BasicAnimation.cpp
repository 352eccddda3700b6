/*
 * Writes one property's interpolated value into the presentation, at the fraction pacedFraction
 * gives for the local time.
 */
#include "platform/ui/BasicAnimation.h"

namespace ui {

std::shared_ptr<BasicAnimation> BasicAnimation::animationWithKeyPath(std::string keyPath)
{
    return std::make_shared<BasicAnimation>(std::move(keyPath));
}

std::shared_ptr<Animation> BasicAnimation::clone() const
{
    return std::make_shared<BasicAnimation>(*this);
}

void BasicAnimation::applyAtLocalTime(double localTime, LayerProperties& presentation, const LayerProperties& model) const
{
    auto from = _fromValue ? _fromValue : presentation.value(_keyPath);
    auto to = _toValue ? _toValue : model.value(_keyPath);
    // If either end has neither a set value nor one under the key path, the presentation stays as
    // it was.
    if (!from || !to)
        return;
    presentation.setValue(_keyPath, interpolate(*from, *to, pacedFraction(localTime)));
}

} // namespace ui
