#pragma once

#include "platform/ui/Animation.h"

#include <vector>

namespace ui {

// Runs animations together on the group's time: each child begins at its begin time
// within the group, and nothing of a child runs past the group's duration. The group's
// own completion is the one that runs; the children's are ignored.
class AnimationGroup final : public Animation {
public:
    static std::shared_ptr<AnimationGroup> animation();
    std::shared_ptr<Animation> clone() const override;

    const std::vector<std::shared_ptr<Animation>>& animations() const { return _animations; }
    void setAnimations(std::vector<std::shared_ptr<Animation>> animations);

protected:
    void applyAtLocalTime(double localTime, LayerProperties& presentation, const LayerProperties& model) const override;

private:
    std::vector<std::shared_ptr<Animation>> _animations;
};

} // namespace ui
