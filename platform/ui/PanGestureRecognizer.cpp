/*
 * Follows the centroid of the fingers and derives a translation, its distance from _origin, and a
 * velocity from the last two samples. The base class updates its touches first in each handler, so
 * values that must survive a change of fingers are read before that call. Movement past the
 * hysteresis decides between beginning and failing.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <cmath>

namespace ui {

gfx::Point PanGestureRecognizer::translationInView(const View*) const
{
    gfx::Point now = centroidInWindow();
    return {now.x - _origin.x, now.y - _origin.y};
}

void PanGestureRecognizer::setTranslation(gfx::Point translation, const View*)
{
    gfx::Point now = centroidInWindow();
    // The origin is moved so that the current centroid yields the wanted translation: a centroid
    // at (120, 80) with translation (20, 0) puts it at (100, 80).
    _origin = {now.x - translation.x, now.y - translation.y};
}

gfx::Point PanGestureRecognizer::velocityInView(const View*) const
{
    return _velocity;
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event)
{
    // A finger added or lifted moves the centroid; the translation must not jump for it.
    gfx::Point translation = translationInView(nullptr);
    GestureRecognizer::touchesBegan(touches, event);
    if (state() == GestureRecognizerState::Possible)
        _origin = centroidInWindow();
    else
        setTranslation(translation, nullptr);
    // Restarting the sample here keeps the centroid's jump for a new finger out of the next
    // velocity.
    _lastLocation = centroidInWindow();
    _lastTime = event.timestamp();
}

void PanGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesMoved(touches, event);
    gfx::Point now = centroidInWindow();
    double elapsed = event.timestamp().timeIntervalSinceDate(_lastTime);
    // Two events with the same timestamp would divide by zero, so the earlier velocity stays.
    if (elapsed > 0)
        _velocity = {(now.x - _lastLocation.x) / elapsed, (now.y - _lastLocation.y) / elapsed};
    _lastLocation = now;
    _lastTime = event.timestamp();
    // With too few fingers the samples are still kept up to date, but the state does not change.
    if (numberOfTouches() < size_t(_minimumTouches))
        return;
    if (state() == GestureRecognizerState::Possible) {
        gfx::Point moved = translationInView(nullptr);
        // The distance counts in any direction: a move of (6, 8) is exactly 10 and passes, while
        // (6, 7) is about 9.2 and waits.
        if (std::hypot(moved.x, moved.y) >= hysteresis)
            setState(canBeginWithTranslation(moved) ? GestureRecognizerState::Began : GestureRecognizerState::Failed);
    } else if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed) {
        setState(GestureRecognizerState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event)
{
    // Fingers that stood still before lifting let go of nothing.
    if (event.timestamp().timeIntervalSinceDate(_lastTime) > stillnessInterval)
        _velocity = {};
    gfx::Point translation = translationInView(nullptr);
    GestureRecognizer::touchesEnded(touches, event);
    if (numberOfTouches() > 0) {
        // While other fingers remain the gesture goes on, with the translation it had before the
        // lift.
        setTranslation(translation, nullptr);
        return;
    }
    if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed)
        setState(GestureRecognizerState::Ended);
    else
        setState(GestureRecognizerState::Failed);
}

void PanGestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesCancelled(touches, event);
    if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed)
        setState(GestureRecognizerState::Cancelled);
    else
        setState(GestureRecognizerState::Failed);
}

void PanGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    _velocity = {};
}

} // namespace ui
