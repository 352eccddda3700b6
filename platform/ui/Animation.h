#pragma once

#include "platform/ui/LayerProperties.h"
#include "platform/ui/TimingFunction.h"

#include <functional>
#include <memory>
#include <optional>

namespace ui {

// Whether an animation shows its first values before it begins (Backwards) and keeps its
// last values after it ends (Forwards).
enum class FillMode { Removed, Forwards, Backwards, Both };

// An explicit animation of layer properties on the main run loop's clock. A layer runs a
// copy of what it is given, so changing an animation after adding it changes nothing.
// The presentation values move; the layer's model values never change by themselves.
class Animation {
public:
    virtual ~Animation() = default;
    virtual std::shared_ptr<Animation> clone() const = 0;

    // Seconds of one cycle; 0 (the default) runs for 0.25 s.
    double duration() const { return _duration; }
    void setDuration(double duration) { _duration = duration; }
    double effectiveDuration() const { return _duration > 0 ? _duration : 0.25; }
    // Seconds after the animation is added (inside a group: after the group begins).
    double beginTime() const { return _beginTime; }
    void setBeginTime(double beginTime) { _beginTime = beginTime; }
    // 0 runs once; fractions run part of a last cycle; infinity runs forever.
    double repeatCount() const { return _repeatCount; }
    void setRepeatCount(double count) { _repeatCount = count; }
    bool autoreverses() const { return _autoreverses; }
    void setAutoreverses(bool autoreverses) { _autoreverses = autoreverses; }
    FillMode fillMode() const { return _fillMode; }
    void setFillMode(FillMode mode) { _fillMode = mode; }
    bool isRemovedOnCompletion() const { return _removedOnCompletion; }
    void setRemovedOnCompletion(bool removed) { _removedOnCompletion = removed; }
    const std::optional<TimingFunction>& timingFunction() const { return _timingFunction; }
    void setTimingFunction(std::optional<TimingFunction> function) { _timingFunction = function; }

    // Runs once when the animation stops: at its end (finished), or when it is removed
    // or replaced before (not finished), or when its layer goes.
    const std::function<void(bool finished)>& completion() const { return _completion; }
    void setCompletion(std::function<void(bool finished)> completion) { _completion = std::move(completion); }

    // Set by view animations that do not allow touches while they run.
    bool blocksUserInteraction() const { return _blocksUserInteraction; }
    void setBlocksUserInteraction(bool blocks) { _blocksUserInteraction = blocks; }

    // Seconds from the beginning to the end of the last cycle (infinity for ever).
    double activeDuration() const;
    // The time within one cycle (0 to the duration) at `elapsed` seconds after the
    // beginning, or nothing when the animation has no effect then.
    std::optional<double> localTime(double elapsed) const;
    // Applies the animation's values at `elapsed` seconds after its beginning; false
    // when it has no effect then.
    bool apply(double elapsed, LayerProperties& presentation, const LayerProperties& model) const;

protected:
    Animation() = default;
    Animation(const Animation&) = default;
    // The fraction of the cycle after the timing function.
    double pacedFraction(double localTime) const;
    virtual void applyAtLocalTime(double localTime, LayerProperties& presentation, const LayerProperties& model) const = 0;

private:
    double _duration = 0;
    double _beginTime = 0;
    double _repeatCount = 0;
    bool _autoreverses = false;
    FillMode _fillMode = FillMode::Removed;
    bool _removedOnCompletion = true;
    std::optional<TimingFunction> _timingFunction;
    std::function<void(bool)> _completion;
    bool _blocksUserInteraction = false;
};

} // namespace ui
