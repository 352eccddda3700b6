/*
 * Recognizes a press with a timer started by the first touch. If it fires while the state is still
 * Possible and a finger is down, the press begins; before that, moving too far or lifting fails
 * it. Afterwards moves report Changed and the last lift ends it. The touch handlers let the base
 * class take in the touches before they read the centroid or the remaining count.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include "platform/foundation/Timer.h"

#include <cmath>

namespace ui {

LongPressGestureRecognizer::~LongPressGestureRecognizer()
{
    stopTimer();
}

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event)
{
    // Asked before the base class takes in the new touches, so it holds just for the first ones
    // down. A later finger neither restarts the timer nor moves the start point.
    bool first = numberOfTouches() == 0;
    GestureRecognizer::touchesBegan(touches, event);
    if (!first || state() != GestureRecognizerState::Possible)
        return;
    _start = centroidInWindow();
    // Held weakly, because the recognizer owns the timer and the timer's closure would otherwise
    // own the recognizer.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    _timer = foundation::Timer::scheduledTimer(_minimumPressDuration, false, [weak](foundation::Timer&) {
        auto self = weak.lock();
        if (self && self->state() == GestureRecognizerState::Possible && self->numberOfTouches() > 0)
            static_cast<LongPressGestureRecognizer&>(*self).setState(GestureRecognizerState::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesMoved(touches, event);
    if (state() == GestureRecognizerState::Possible) {
        gfx::Point now = centroidInWindow();
        // Measured straight from the start, not along the path: 6 across and 8 down make 10, which
        // the default limit still allows.
        if (std::hypot(now.x - _start.x, now.y - _start.y) > _allowableMovement) {
            stopTimer();
            setState(GestureRecognizerState::Failed);
        }
    } else if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed) {
        setState(GestureRecognizerState::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesEnded(touches, event);
    if (numberOfTouches() == 0)
        finish(GestureRecognizerState::Ended);
}

void LongPressGestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesCancelled(touches, event);
    // One cancelled touch finishes the whole gesture, even with other fingers still down.
    finish(GestureRecognizerState::Cancelled);
}

void LongPressGestureRecognizer::finish(GestureRecognizerState whenUnderWay)
{
    stopTimer();
    if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed)
        setState(whenUnderWay);
    else if (state() == GestureRecognizerState::Possible)
        setState(GestureRecognizerState::Failed);
}

void LongPressGestureRecognizer::stopTimer()
{
    if (_timer)
        _timer->invalidate();
    _timer.reset();
}

void LongPressGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    stopTimer();
}

} // namespace ui
