/*
 * Keeps the recognisers that compete for the current touches and settles which may go on.
 * beginSequence collects them, deliver passes them each touch phase, and endSequence releases the
 * finished ones. In between, recognisers call back through mayBegin, didBegin and didFinish as
 * their states change, often while deliver is still looping, which is why the loops run over
 * copies of the list.
 */
#include "platform/ui/GestureArbiter.h"

#include <algorithm>

namespace ui {

namespace {

// Recognized counts as active, so a tap that has fired still blocks rivals until it is reset;
// Failed and Cancelled block nobody.
bool isActive(const GestureRecognizer& recognizer)
{
    auto state = recognizer.state();
    return state == GestureRecognizerState::Began || state == GestureRecognizerState::Changed
        || state == GestureRecognizerState::Recognized;
}

} // namespace

// One yes is enough: b's delegate is asked only when a's is absent or refuses. Each delegate gets
// its own recogniser as the first argument.
bool GestureArbiter::recognizeSimultaneously(GestureRecognizer& a, GestureRecognizer& b)
{
    auto delegateA = a.delegate();
    if (delegateA && delegateA->shouldRecognizeSimultaneouslyWithGestureRecognizer(a, b))
        return true;
    auto delegateB = b.delegate();
    return delegateB && delegateB->shouldRecognizeSimultaneouslyWithGestureRecognizer(b, a);
}

void GestureArbiter::beginSequence(const std::vector<std::shared_ptr<GestureRecognizer>>& recognizers, const TouchSet& touches)
{
    _touchesDown = true;
    for (const auto& recognizer : recognizers) {
        if (!recognizer || !recognizer->isEnabled())
            continue;
        // One still waiting from an earlier sequence is already listed; adding it twice would
        // deliver each touch to it twice.
        if (std::find(_recognizers.begin(), _recognizers.end(), recognizer) != _recognizers.end())
            continue;
        auto delegate = recognizer->delegate();
        // A single refused touch keeps the recogniser out of the whole sequence.
        bool receives = std::all_of(touches.begin(), touches.end(), [&](const std::shared_ptr<Touch>& touch) {
            return !delegate || delegate->shouldReceiveTouch(*recognizer, *touch);
        });
        if (!receives)
            continue;
        recognizer->setArbiter(weak_from_this());
        _recognizers.push_back(recognizer);
    }
}

void GestureArbiter::deliver(TouchPhase phase, const TouchSet& touches, const Event& event)
{
    // A copy: recognisers may finish and leave while the touches go round.
    auto recognizers = _recognizers;
    for (const auto& recognizer : recognizers) {
        // Checked at each turn, since a recogniser earlier in the loop may have begun and failed
        // this one.
        if (recognizer->isFinished())
            continue;
        switch (phase) {
        case TouchPhase::Began:
            recognizer->touchesBegan(touches, event);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            recognizer->touchesMoved(touches, event);
            break;
        case TouchPhase::Ended:
            recognizer->touchesEnded(touches, event);
            break;
        case TouchPhase::Cancelled:
            recognizer->touchesCancelled(touches, event);
            break;
        }
    }
}

void GestureArbiter::endSequence()
{
    // Must be cleared first, because didFinish returns at once while touches are down.
    _touchesDown = false;
    auto recognizers = _recognizers;
    for (const auto& recognizer : recognizers) {
        if (recognizer->isFinished())
            didFinish(*recognizer);
    }
}

bool GestureArbiter::mayBegin(GestureRecognizer& recognizer) const
{
    return std::none_of(_recognizers.begin(), _recognizers.end(), [&](const std::shared_ptr<GestureRecognizer>& other) {
        return other.get() != &recognizer && isActive(*other) && !recognizeSimultaneously(recognizer, *other);
    });
}

void GestureArbiter::didBegin(GestureRecognizer& recognizer)
{
    auto recognizers = _recognizers;
    for (const auto& other : recognizers) {
        // Only rivals still Possible are failed; those already active were accepted as
        // simultaneous by mayBegin. If a pan begins while a tap is Possible, the tap fails unless
        // a delegate allows both.
        if (other.get() != &recognizer && other->state() == GestureRecognizerState::Possible
            && !recognizeSimultaneously(recognizer, *other))
            other->fail();
    }
    if (recognizer.cancelsTouchesInView() && _cancelViewTouches)
        _cancelViewTouches();
}

void GestureArbiter::didFinish(GestureRecognizer& recognizer)
{
    // While fingers are down a finished recogniser keeps its state, so that it neither
    // starts again on the same touches nor lets a rival begin as if it had not been.
    if (_touchesDown)
        return;
    auto found = std::find_if(_recognizers.begin(), _recognizers.end(),
        [&](const std::shared_ptr<GestureRecognizer>& other) { return other.get() == &recognizer; });
    if (found == _recognizers.end())
        return;
    // Holds the recogniser through setArbiter and reset, as the list may have had the last
    // reference to it.
    auto keep = *found;
    _recognizers.erase(found);
    keep->setArbiter({});
    keep->reset();
}

} // namespace ui
