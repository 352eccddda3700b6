/*
 * Keeps a stack of animation settings, one frame for each open transaction. begin pushes a frame,
 * commit pops it, and the getters and setters work on the innermost one. With no transaction open,
 * setters have no effect and getters return the defaults. The stack is shared by the whole process
 * and has no lock, so calls must stay on one thread, with each begin paired with a commit.
 */
#include "platform/ui/Transaction.h"

#include <vector>

namespace ui {

namespace {

// The duration of 0 means that an outermost transaction animates nothing until a duration is set.
struct Frame {
    double duration = 0;
    TimingFunction timingFunction = TimingFunction::linear();
    bool disableActions = false;
};

// Nested transactions start from the settings of the one around them.
std::vector<Frame>& frames()
{
    static std::vector<Frame> stack;
    return stack;
}

// The pointer holds until the next begin or commit, which may move or remove the frame.
Frame* top()
{
    auto& stack = frames();
    return stack.empty() ? nullptr : &stack.back();
}

} // namespace

void Transaction::begin()
{
    auto& stack = frames();
    // A copy, so inner changes end with the inner transaction: inside one of 0.5 s, a nested one
    // starts at 0.5, may set 0.2, and after its commit the duration is 0.5 again.
    stack.push_back(stack.empty() ? Frame() : stack.back());
}

void Transaction::commit()
{
    auto& stack = frames();
    // A commit without a matching begin is ignored.
    if (!stack.empty())
        stack.pop_back();
}

double Transaction::animationDuration()
{
    auto* frame = top();
    return frame ? frame->duration : 0;
}

void Transaction::setAnimationDuration(double duration)
{
    if (auto* frame = top())
        frame->duration = duration;
}

TimingFunction Transaction::animationTimingFunction()
{
    auto* frame = top();
    return frame ? frame->timingFunction : TimingFunction::linear();
}

void Transaction::setAnimationTimingFunction(TimingFunction function)
{
    if (auto* frame = top())
        frame->timingFunction = function;
}

bool Transaction::disableActions()
{
    auto* frame = top();
    return frame ? frame->disableActions : false;
}

void Transaction::setDisableActions(bool disable)
{
    if (auto* frame = top())
        frame->disableActions = disable;
}

std::optional<Transaction::Action> Transaction::currentAction()
{
    auto* frame = top();
    // No action means the change applies at once, which covers a zero or negative duration too.
    if (!frame || frame->disableActions || frame->duration <= 0)
        return std::nullopt;
    return Action{frame->duration, frame->timingFunction};
}

} // namespace ui
