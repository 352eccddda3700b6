/*
 * Turns numbered finger events into touches and routes them to gesture recognisers and views.
 * touchDown finds the view and begins a sequence in the arbiter; the later events look their touch
 * up by finger number and are ignored when there is none. Each event goes through deliver, where
 * the arbiter comes first and may call back into cancelViewTouches. An ended or cancelled touch
 * leaves the map in finish, and the last one to leave ends the arbiter's sequence.
 */
#include "platform/ui/TouchDispatcher.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui {

namespace {

// The window is held weakly so that the list does not keep it alive; the dispatcher is held
// strongly, so this list is what keeps it between events.
struct Registration {
    std::weak_ptr<Window> window;
    std::shared_ptr<TouchDispatcher> dispatcher;
};

std::vector<Registration>& registrations()
{
    static std::vector<Registration> list;
    return list;
}

bool isSingleTap(const GestureRecognizer& recognizer)
{
    // The cast gives null for other kinds of recogniser, so those, double taps and taps with
    // several fingers are not withheld by a control.
    auto* tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
    return tap && tap->numberOfTapsRequired() == 1 && tap->numberOfTouchesRequired() == 1;
}

} // namespace

std::shared_ptr<TouchDispatcher> TouchDispatcher::forWindow(const std::shared_ptr<Window>& window)
{
    if (!window)
        return nullptr;
    auto& list = registrations();
    // Entries of destroyed windows go at the next lookup, whichever window that is for.
    std::erase_if(list, [](const Registration& entry) { return entry.window.expired(); });
    for (const auto& entry : list) {
        if (entry.window.lock() == window)
            return entry.dispatcher;
    }
    auto dispatcher = std::make_shared<TouchDispatcher>(window);
    list.push_back({window, dispatcher});
    return dispatcher;
}

TouchDispatcher::TouchDispatcher(std::weak_ptr<Window> window)
    : _window(std::move(window))
{
    // The callback holds a plain pointer: shared_from_this is not usable in a constructor, and a
    // strong reference would make a cycle with the arbiter. The arbiter must therefore not call it
    // once the dispatcher is gone.
    _arbiter->setCancelViewTouches([this] { cancelViewTouches(); });
}

foundation::Date TouchDispatcher::now()
{
    return foundation::RunLoop::main().now();
}

std::vector<std::shared_ptr<GestureRecognizer>> TouchDispatcher::recognizersFor(const std::shared_ptr<View>& view) const
{
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    bool belowControl = false;
    for (auto current = view; current; current = current->superview()) {
        for (const auto& recognizer : current->gestureRecognizers()) {
            if (belowControl && isSingleTap(*recognizer))
                continue;
            recognizers.push_back(recognizer);
        }
        // Checked after the control's own recognisers were added, so the control keeps its own
        // single taps. For an enabled button inside a view with a single-tap and a double-tap
        // recogniser, the view's double tap stays in the list and its single tap is left out.
        auto* control = dynamic_cast<Control*>(current.get());
        if (control && control->isEnabled())
            belowControl = true;
    }
    return recognizers;
}

void TouchDispatcher::touchDown(int finger, gfx::Point location)
{
    auto window = _window.lock();
    // A second down for a finger that is already down is ignored, so its running touch is not
    // replaced.
    if (!window || _touches.count(finger))
        return;
    // What the finger lands on is what the reader sees: the tree as laid out now.
    window->layoutIfNeeded();
    // The touch needs the hit view to be constructed, so the hit test runs with an event that
    // carries no touches.
    Event probe(now(), {});
    auto view = window->hitTest(window->convertPointFromView(location, nullptr), &probe);
    if (!view)
        return;
    // The time runs from the last lift to this touch, and another finger on the screen rules a
    // repeat out. After a single tap lifted at 10.00 s, a touch nearby at 10.30 s has a tap count
    // of 2, while one at 10.40 s starts again at 1.
    bool repeats = _touches.empty() && now().timeIntervalSinceDate(_lastTapTime) <= multipleTapInterval
        && std::hypot(location.x - _lastTapLocation.x, location.y - _lastTapLocation.y) <= multipleTapDistance;
    int tapCount = repeats ? _lastTapCount + 1 : 1;
    auto touch = std::make_shared<Touch>(window, view, location, now(), tapCount);
    // Stored before delivery, so that the event's list of touches includes the new one.
    _touches[finger] = touch;
    _arbiter->beginSequence(recognizersFor(view), {touch});
    deliver(TouchPhase::Began, touch);
}

void TouchDispatcher::touchMove(int finger, gfx::Point location)
{
    auto found = _touches.find(finger);
    if (found == _touches.end())
        return;
    // A copy of the pointer, not a reference into the map, because handlers may change the map
    // during delivery.
    auto touch = found->second;
    touch->update(TouchPhase::Moved, location, now());
    deliver(TouchPhase::Moved, touch);
}

void TouchDispatcher::touchUp(int finger, gfx::Point location)
{
    auto found = _touches.find(finger);
    if (found == _touches.end())
        return;
    auto touch = found->second;
    touch->update(TouchPhase::Ended, location, now());
    // Recorded for lifts alone; a cancelled touch leaves the last tap as it was.
    _lastTapTime = now();
    _lastTapLocation = location;
    _lastTapCount = touch->tapCount();
    // The touch is still in the map here, so handlers find it among the event's touches; it is
    // dropped afterwards.
    deliver(TouchPhase::Ended, touch);
    finish(finger);
}

void TouchDispatcher::touchCancel(int finger)
{
    auto found = _touches.find(finger);
    if (found == _touches.end())
        return;
    auto touch = found->second;
    // A cancellation brings no location of its own, so the last known one is used again.
    touch->update(TouchPhase::Cancelled, touch->locationInWindow(), now());
    deliver(TouchPhase::Cancelled, touch);
    finish(finger);
}

void TouchDispatcher::finish(int finger)
{
    // Erased by number rather than through the caller's iterator, which the handlers may have made
    // invalid.
    _touches.erase(finger);
    if (_touches.empty())
        _arbiter->endSequence();
}

void TouchDispatcher::deliver(TouchPhase phase, const std::shared_ptr<Touch>& touch)
{
    // The handlers may drop the window's last owner or this dispatcher's touches.
    auto keep = shared_from_this();
    TouchSet all;
    for (const auto& [finger, active] : _touches)
        all.push_back(active);
    Event event(now(), all);
    _arbiter->deliver(phase, {touch}, event);
    // Tested after the arbiter ran: if a recogniser took the touch just now, the view has already
    // had touchesCancelled and must not get this event as well.
    if (touch->deliversToView())
        deliverToView(phase, touch, event);
}

void TouchDispatcher::deliverToView(TouchPhase phase, const std::shared_ptr<Touch>& touch, const Event& event)
{
    // The touch holds its view weakly, so a view destroyed during the touch simply receives
    // nothing more.
    auto view = touch->view();
    if (!view)
        return;
    TouchSet touches{touch};
    switch (phase) {
    case TouchPhase::Began:
        view->touchesBegan(touches, &event);
        break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        view->touchesMoved(touches, &event);
        break;
    case TouchPhase::Ended:
        view->touchesEnded(touches, &event);
        break;
    case TouchPhase::Cancelled:
        view->touchesCancelled(touches, &event);
        break;
    }
}

void TouchDispatcher::cancelViewTouches()
{
    // Collected first, since the views called below may change the map.
    TouchSet all;
    for (const auto& [finger, touch] : _touches)
        all.push_back(touch);
    Event event(now(), all);
    for (const auto& touch : all) {
        if (!touch->deliversToView())
            continue;
        // Detached before the view is told, so that a nested cancellation skips this touch and the
        // view hears of it once.
        touch->detachFromView();
        if (auto view = touch->view())
            view->touchesCancelled({touch}, &event);
    }
}

} // namespace ui
