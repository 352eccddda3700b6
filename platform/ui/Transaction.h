#pragma once

#include "platform/ui/TimingFunction.h"

#include <optional>

namespace ui {

// Groups changes of free layers (those that back no view). Inside an explicit
// transaction with a duration, changes of position, bounds, opacity, transform and
// background colour animate from the old to the new value over that duration; outside
// one, or with actions disabled, they take effect at once. Main thread only.
class Transaction {
public:
    static void begin();
    static void commit();

    static double animationDuration();
    static void setAnimationDuration(double duration);
    static TimingFunction animationTimingFunction();
    static void setAnimationTimingFunction(TimingFunction function);
    static bool disableActions();
    static void setDisableActions(bool disable);

    // The duration and pace for a change made now, when it should animate.
    struct Action {
        double duration;
        TimingFunction timingFunction;
    };
    static std::optional<Action> currentAction();
};

} // namespace ui
