/*
 * Turns property changes made while a block runs into layer animations, and reports once when they
 * have all stopped. animate() pushes the block's settings on a stack; a view calls shownValue()
 * before a change and propertyChanged() after it, and the latter builds an animation from the
 * innermost block. Each animation reports to the block's CompletionGroup, which the completions
 * share, so it outlives the block. The stack has no lock, hence one thread only.
 */
#include "platform/ui/ViewAnimation.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/BasicAnimation.h"
#include "platform/ui/Layer.h"

#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace ui {

namespace {

// The animations that one block made, and the completion that waits for all of them.
struct CompletionGroup {
    std::function<void(bool)> completion;
    // Can fall to zero while the block is still making changes, so zero means the end only once
    // closed is set.
    int pending = 0;
    // A property changed twice in one block replaces the block's own first animation;
    // that replacement is not a reason to report the block unfinished.
    int replacedByItself = 0;
    bool allFinished = true;
    bool closed = false;
    bool done = false;

    void finish()
    {
        if (done)
            return;
        // Set before the callback runs, so a second finish() from inside it returns at once.
        done = true;
        auto block = std::move(completion);
        if (block)
            block(allFinished);
    }
    void animationStopped(bool finished)
    {
        // Alpha changed twice in a block gives pending 2 and replacedByItself 1. The first
        // animation stops unfinished but counts as finished, leaving pending 1; the second then
        // decides the result.
        if (!finished && replacedByItself > 0) {
            --replacedByItself;
            finished = true;
        }
        --pending;
        allFinished = allFinished && finished;
        if (closed && pending == 0)
            finish();
    }
};

struct Block {
    double duration;
    double delay;
    unsigned options;
    std::shared_ptr<CompletionGroup> group;
    // The value each animated property had before the block changed it first.
    std::map<std::pair<const Layer*, std::string>, AnimationValue> startValues;
};

std::vector<Block>& blocks()
{
    static std::vector<Block> stack;
    return stack;
}

TimingFunction curve(unsigned options)
{
    // The curve is a number in bits 16 to 19, not a flag: 2 << 16 shifts down to 2, ease out. Zero
    // and unlisted values ease in and out.
    switch ((options >> 16) & 0xF) {
    case 1:
        return TimingFunction::easeIn();
    case 2:
        return TimingFunction::easeOut();
    case 3:
        return TimingFunction::linear();
    default:
        return TimingFunction::easeInEaseOut();
    }
}

} // namespace

void ViewAnimation::animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
    std::function<void(bool finished)> completion)
{
    auto group = std::make_shared<CompletionGroup>();
    group->completion = std::move(completion);
    // Without a duration no block is pushed, so changes are not animated, unless an outer block is
    // still on the stack and takes them.
    if (duration > 0) {
        blocks().push_back({duration, std::max(0.0, delay), options, group, {}});
        if (animations)
            animations();
        blocks().pop_back();
    } else if (animations) {
        animations();
    }
    group->closed = true;
    // Deferred, so the completion does not run before animate() returns.
    if (group->pending == 0)
        foundation::RunLoop::main().perform([group] { group->finish(); });
}

std::optional<AnimationValue> ViewAnimation::shownValue(const Layer& layer, std::string_view keyPath)
{
    if (blocks().empty())
        return std::nullopt;
    return layer.presentation().value(keyPath);
}

void ViewAnimation::propertyChanged(Layer& layer, std::string_view keyPath, const AnimationValue& from,
    const std::optional<AnimationValue>& shown)
{
    if (blocks().empty())
        return;
    Block& block = blocks().back();
    auto to = layer.model().value(keyPath);
    if (!to)
        return;
    auto animation = BasicAnimation::animationWithKeyPath(std::string(keyPath));
    bool fromCurrent = (block.options & ViewAnimationOptionBeginFromCurrentState) && shown;
    AnimationValue start = fromCurrent ? *shown : from;
    auto key = std::pair(&layer, std::string(keyPath));
    // Alpha going 1, 0.5, 0.2 in one block animates from 1 to 0.2, not from 0.5.
    if (auto earlier = block.startValues.find(key); earlier != block.startValues.end()) {
        start = earlier->second;
        ++block.group->replacedByItself;
    } else {
        block.startValues.emplace(key, start);
    }
    animation->setFromValue(start);
    animation->setToValue(*to);
    animation->setDuration(block.duration);
    animation->setBeginTime(block.delay);
    animation->setTimingFunction(curve(block.options));
    // The old value shows during the delay.
    animation->setFillMode(FillMode::Backwards);
    if (block.options & ViewAnimationOptionRepeat)
        animation->setRepeatCount(std::numeric_limits<double>::infinity());
    animation->setAutoreverses(block.options & ViewAnimationOptionAutoreverse);
    animation->setBlocksUserInteraction(!(block.options & ViewAnimationOptionAllowUserInteraction));
    auto group = block.group;
    ++group->pending;
    animation->setCompletion([group](bool finished) { group->animationStopped(finished); });
    layer.addAnimation(animation, std::string(keyPath));
}

} // namespace ui
