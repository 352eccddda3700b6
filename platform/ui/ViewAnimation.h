#pragma once

#include "platform/ui/AnimationValue.h"

#include <functional>
#include <optional>
#include <string_view>

namespace ui {

class Layer;

// Options of view animation blocks; the values are those phones use.
enum ViewAnimationOptions : unsigned {
    ViewAnimationOptionAllowUserInteraction = 1 << 1,
    ViewAnimationOptionBeginFromCurrentState = 1 << 2,
    ViewAnimationOptionRepeat = 1 << 3,
    ViewAnimationOptionAutoreverse = 1 << 4,
    ViewAnimationOptionCurveEaseInOut = 0 << 16,
    ViewAnimationOptionCurveEaseIn = 1 << 16,
    ViewAnimationOptionCurveEaseOut = 2 << 16,
    ViewAnimationOptionCurveLinear = 3 << 16,
};

// View animation blocks: while the block runs, every change of a view's alpha, frame,
// bounds, centre, transform or background colour takes effect in the model at once and
// gets an animation of its layer that moves the shown value from the old one (or, with
// begin-from-current-state, from the one shown now) to the new one. The completion runs
// once, when the last of those animations stops: finished when all of them ran to their
// end, not finished when one was replaced or removed. A block that changes nothing (or a
// duration of 0) completes, finished, on the next turn. Main thread only.
class ViewAnimation {
public:
    static void animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
        std::function<void(bool finished)> completion);

    // What a view needs before changing an animatable property inside a block: the
    // value the layer shows now. Nothing outside a block.
    static std::optional<AnimationValue> shownValue(const Layer& layer, std::string_view keyPath);
    // Called by a view after it changed the property (`from` is the model value before).
    static void propertyChanged(Layer& layer, std::string_view keyPath, const AnimationValue& from,
        const std::optional<AnimationValue>& shown);
};

} // namespace ui
