/*
 * Judges a swipe from the centre of the touches, measured against a stored start point and time.
 * Each move either recognises the swipe, leaves it possible or fails it; lifting or cancelling
 * touches sets the failed state. The base class handles each event first, because the touch count
 * and centre are read afterwards.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace ui {

void SwipeGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event)
{
    bool first = numberOfTouches() == 0;
    GestureRecognizer::touchesBegan(touches, event);
    if (numberOfTouches() > size_t(_touchesRequired)) {
        setState(GestureRecognizerState::Failed);
        return;
    }
    // The start is taken again when the last required finger lands, because the centre jumps:
    // fingers at x 100 and 200 move it from 100 to 150, which would read as a 50 point swipe.
    if (first || numberOfTouches() == size_t(_touchesRequired)) {
        _start = centroidInWindow();
        _startTime = event.timestamp();
    }
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesMoved(touches, event);
    if (numberOfTouches() != size_t(_touchesRequired))
        return;
    if (event.timestamp().timeIntervalSinceDate(_startTime) > maximumDuration) {
        setState(GestureRecognizerState::Failed);
        return;
    }
    gfx::Point now = centroidInWindow();
    double dx = now.x - _start.x;
    double dy = now.y - _start.y;
    struct Candidate {
        SwipeDirection direction;
        double along;
        double across;
    };
    // Each allowed direction sees the same movement turned so that progress is positive; y grows
    // downwards.
    const Candidate candidates[] = {
        {SwipeDirectionRight, dx, dy},
        {SwipeDirectionLeft, -dx, dy},
        {SwipeDirectionDown, dy, dx},
        {SwipeDirectionUp, -dy, dx},
    };
    bool stillPossible = false;
    for (const auto& candidate : candidates) {
        if (!(_direction & candidate.direction))
            continue;
        // The floor of 10 points forgives a crooked beginning: after 12 points along, 10 sideways
        // are allowed, and after 40 along, 20.
        bool straight = std::abs(candidate.across) <= std::max(minimumDistance / 4, candidate.along * maximumDeviation);
        if (straight && candidate.along >= minimumDistance) {
            setState(GestureRecognizerState::Recognized);
            return;
        }
        // A direction stays open until the touches have gone 10 points backwards; one open
        // direction is enough to keep waiting.
        if (straight && candidate.along > -minimumDistance / 4)
            stillPossible = true;
    }
    if (!stillPossible)
        setState(GestureRecognizerState::Failed);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesEnded(touches, event);
    setState(GestureRecognizerState::Failed);
}

void SwipeGestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& event)
{
    GestureRecognizer::touchesCancelled(touches, event);
    setState(GestureRecognizerState::Failed);
}

} // namespace ui
