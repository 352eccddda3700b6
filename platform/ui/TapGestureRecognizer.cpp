/*
 * Counts rounds of fingers down and up as taps, and settles the gesture as Recognized or Failed. A
 * new touch stops the wait timer; the lift of the last finger either completes the count or starts
 * that timer, which fails the gesture when it runs out. The start point and the tap count carry
 * over from tap to tap until reset() clears them.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include "platform/foundation/Timer.h"

#include <cmath>

namespace ui {

namespace {

double distance(gfx::Point a, gfx::Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

TapGestureRecognizer::~TapGestureRecognizer()
{
    stopWaiting();
}

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesBegan(touches, event);
    stopWaiting();
    for (const auto& touch : touches) {
        // The first finger of the first tap sets the start; others, in later taps too, may land up
        // to 4 * 10 = 40 away.
        if (!_hasStart) {
            _start = touch->locationInWindow();
            _hasStart = true;
        } else if (distance(touch->locationInWindow(), _start) > 4 * allowableMovement) {
            setState(GestureRecognizerState::Failed);
            return;
        }
    }
    // Keeps the peak, as fingers may land in separate calls.
    _touchesInTap = std::max(_touchesInTap, numberOfTouches());
    if (_touchesInTap > size_t(_touchesRequired))
        setState(GestureRecognizerState::Failed);
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesMoved(touches, event);
    for (const auto& touch : touches) {
        if (distance(touch->locationInWindow(), _start) > allowableMovement) {
            setState(GestureRecognizerState::Failed);
            return;
        }
    }
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesEnded(touches, event);
    // Fingers may lift one by one; the tap is judged once none is left.
    if (numberOfTouches() > 0)
        return;
    if (_touchesInTap != size_t(_touchesRequired)) {
        setState(GestureRecognizerState::Failed);
        return;
    }
    _touchesInTap = 0;
    // With two taps required, the first lift counts 1 and waits, the second counts 2 and
    // recognises.
    if (++_tapsDone >= _tapsRequired)
        setState(GestureRecognizerState::Recognized);
    else
        waitForNextTap();
}

void TapGestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesCancelled(touches, event);
    setState(GestureRecognizerState::Failed);
}

void TapGestureRecognizer::waitForNextTap()
{
    // Held weakly, so that a pending timer does not keep the recogniser alive.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    _waitTimer = foundation::Timer::scheduledTimer(maximumTapInterval, false, [weak](foundation::Timer&) {
        auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock());
        if (self && self->state() == GestureRecognizerState::Possible)
            self->setState(GestureRecognizerState::Failed);
    });
}

void TapGestureRecognizer::stopWaiting()
{
    if (_waitTimer)
        _waitTimer->invalidate();
    _waitTimer.reset();
}

void TapGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    stopWaiting();
    _tapsDone = 0;
    _touchesInTap = 0;
    _hasStart = false;
}

} // namespace ui
