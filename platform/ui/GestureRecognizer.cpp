/*
 * Holds what gestures share: the tracked touches, their centroid and the state machine. The touch
 * methods only keep the touches up to date; subclasses decide when to call setState, which asks
 * for permission, informs the arbiter and runs the actions in a fixed order.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/GestureArbiter.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace ui {

void GestureRecognizer::addAction(Action action)
{
    if (action)
        _actions.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool enabled)
{
    _enabled = enabled;
    if (!enabled)
        fail();
}

// From Possible this ends in Failed and runs no actions; from Began or Changed it ends in
// Cancelled and runs them. A finished gesture stays as it is.
void GestureRecognizer::fail()
{
    if (_state == GestureRecognizerState::Possible)
        setState(GestureRecognizerState::Failed);
    else if (_state == GestureRecognizerState::Began || _state == GestureRecognizerState::Changed)
        setState(GestureRecognizerState::Cancelled);
}

bool GestureRecognizer::isFinished() const
{
    return _state == GestureRecognizerState::Recognized || _state == GestureRecognizerState::Cancelled
        || _state == GestureRecognizerState::Failed;
}

gfx::Point GestureRecognizer::centroidInWindow() const
{
    // Once the last finger has been forgotten, an action can still ask where the gesture ended.
    if (_touches.empty())
        return _lastCentroid;
    gfx::Point sum;
    for (const auto& touch : _touches)
        sum = sum + touch->locationInWindow();
    // Touches at (10, 20) and (30, 40) sum to (40, 60) and give (20, 30).
    double count = double(_touches.size());
    return {sum.x / count, sum.y / count};
}

gfx::Point GestureRecognizer::locationInView(const View* view) const
{
    gfx::Point centroid = centroidInWindow();
    return view ? view->convertPointFromView(centroid, nullptr) : centroid;
}

void GestureRecognizer::touchesBegan(const TouchSet& touches, const Event&)
{
    for (const auto& touch : touches) {
        // A touch listed twice would pull the centroid towards itself.
        if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end())
            _touches.push_back(touch);
    }
    _lastCentroid = centroidInWindow();
}

void GestureRecognizer::touchesMoved(const TouchSet&, const Event&)
{
    _lastCentroid = centroidInWindow();
}

void GestureRecognizer::touchesEnded(const TouchSet& touches, const Event&)
{
    forget(touches);
}

void GestureRecognizer::touchesCancelled(const TouchSet& touches, const Event&)
{
    forget(touches);
}

void GestureRecognizer::forget(const TouchSet& touches)
{
    // Taken before the touches are erased, while the leaving fingers still count.
    _lastCentroid = centroidInWindow();
    std::erase_if(_touches, [&](const std::shared_ptr<Touch>& touch) {
        return std::find(touches.begin(), touches.end(), touch) != touches.end();
    });
}

void GestureRecognizer::reset()
{
    _state = GestureRecognizerState::Possible;
    _touches.clear();
}

void GestureRecognizer::setState(GestureRecognizerState state)
{
    // An action may remove this recogniser from its view, which may have held the last
    // reference.
    auto keep = weak_from_this().lock();
    auto arbiter = _arbiter.lock();
    bool beginning = _state == GestureRecognizerState::Possible
        && (state == GestureRecognizerState::Began || state == GestureRecognizerState::Recognized);
    if (beginning) {
        auto delegate = _delegate.lock();
        // The delegate is asked first; if it refuses, the arbiter is not consulted.
        bool allowed = (!delegate || delegate->gestureRecognizerShouldBegin(*this)) && (!arbiter || arbiter->mayBegin(*this));
        if (!allowed)
            state = GestureRecognizerState::Failed;
    }
    // Set before didBegin, so that the arbiter and the delegates it asks see the new state.
    _state = state;
    // Rivals fail before the actions run.
    if (beginning && state != GestureRecognizerState::Failed && arbiter)
        arbiter->didBegin(*this);
    if (state != GestureRecognizerState::Failed && state != GestureRecognizerState::Possible)
        runActions();
    // Comes after the actions because didFinish may reset the state and touches they read. The
    // state is read afresh, since an action may have changed it.
    if (isFinished() && arbiter)
        arbiter->didFinish(*this);
}

void GestureRecognizer::runActions()
{
    // A copy: an action may add or remove actions.
    auto actions = _actions;
    for (const auto& action : actions)
        action(*this);
}

} // namespace ui
