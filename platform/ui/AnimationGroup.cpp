#include "platform/ui/AnimationGroup.h"

namespace ui {

std::shared_ptr<AnimationGroup> AnimationGroup::animation()
{
    return std::make_shared<AnimationGroup>();
}

std::shared_ptr<Animation> AnimationGroup::clone() const
{
    auto copy = std::make_shared<AnimationGroup>(*this);
    copy->setAnimations(_animations);
    return copy;
}

void AnimationGroup::setAnimations(std::vector<std::shared_ptr<Animation>> animations)
{
    // The group keeps copies: changing a child afterwards changes nothing, as for any
    // animation that was handed over.
    _animations.clear();
    for (const auto& animation : animations) {
        if (animation)
            _animations.push_back(animation->clone());
    }
}

void AnimationGroup::applyAtLocalTime(double localTime, LayerProperties& presentation, const LayerProperties& model) const
{
    double groupTime = pacedFraction(localTime) * effectiveDuration();
    for (const auto& animation : _animations)
        animation->apply(groupTime - animation->beginTime(), presentation, model);
}

} // namespace ui
