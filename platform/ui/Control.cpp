/*
 * Follows one finger at a time through a control and turns its path into highlighting, tracking
 * calls for subclasses, and control events for the registered actions. A touch is taken in
 * touchesBegan and held in _trackedTouch until it ends or is cancelled; other fingers are ignored
 * meanwhile. The handlers update the control's state first and send events last, because an action
 * may change or release the control.
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace ui {

void Control::setEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    // _enabled is already false here, so an override of the cancel sees the new state. The base
    // cancel drops the touch and the highlight but sends no TouchCancel event.
    if (!enabled && _tracking)
        cancelTrackingWithEvent(nullptr);
    setNeedsLayout();
    setNeedsDisplay();
}

void Control::setHighlighted(bool highlighted)
{
    if (_highlighted == highlighted)
        return;
    _highlighted = highlighted;
    setNeedsLayout();
    setNeedsDisplay();
}

void Control::setSelected(bool selected)
{
    if (_selected == selected)
        return;
    _selected = selected;
    setNeedsLayout();
    setNeedsDisplay();
}

unsigned Control::state() const
{
    unsigned state = ControlStateNormal;
    if (_highlighted)
        state |= ControlStateHighlighted;
    if (!_enabled)
        state |= ControlStateDisabled;
    if (_selected)
        state |= ControlStateSelected;
    // Flags add up: highlighted and disabled together give 1 | 2 = 3.
    return state;
}

void Control::setContentHorizontalAlignment(ControlContentHorizontalAlignment alignment)
{
    _horizontalAlignment = alignment;
    setNeedsLayout();
    setNeedsDisplay();
}

void Control::setContentVerticalAlignment(ControlContentVerticalAlignment alignment)
{
    _verticalAlignment = alignment;
    setNeedsLayout();
    setNeedsDisplay();
}

void Control::addAction(Action action, unsigned events, const void* target)
{
    // An empty function would throw when called, and an entry with no events could never run.
    if (action && events)
        _actions.push_back({target, std::move(action), events});
}

void Control::removeTarget(const void* target, unsigned events)
{
    for (auto& entry : _actions) {
        // Clears just the given bits: an entry for touch down and touch up inside (1 | 64) keeps 1
        // when 64 is removed. Entries added without a target are reached only by a null target
        // here.
        if (!target || entry.target == target)
            entry.events &= ~events;
    }
    std::erase_if(_actions, [](const TargetAction& entry) { return entry.events == 0; });
}

unsigned Control::allControlEvents() const
{
    unsigned events = 0;
    for (const auto& entry : _actions)
        events |= entry.events;
    return events;
}

void Control::sendActionsForControlEvents(unsigned events)
{
    // An action may remove the control from its superview, which may hold the last
    // reference, or change the actions.
    auto keep = weak_from_this().lock();
    // Actions run from the copy, so one removed by an earlier action still runs in this round, and
    // one added waits for the next. An entry matching several of the sent events runs once.
    auto actions = _actions;
    for (const auto& entry : actions) {
        if (entry.events & events)
            entry.action(*this);
    }
}

bool Control::isInsideForTracking(gfx::Point point) const
{
    // Negative insets grow the rectangle: bounds of 100 x 44 at the origin accept x from -70 to
    // 170 and y from -70 to 114.
    return bounds().insetBy(-touchSlop, -touchSlop).contains(point);
}

bool Control::beginTrackingWithTouch(const Touch&, const Event*)
{
    return true;
}

bool Control::continueTrackingWithTouch(const Touch&, const Event*)
{
    return true;
}

void Control::endTrackingWithTouch(const Touch&, const Event*) {}

void Control::cancelTrackingWithEvent(const Event*)
{
    _tracking = false;
    _trackedTouch.reset();
    setHighlighted(false);
}

void Control::touchesBegan(const TouchSet& touches, const Event* event)
{
    if (!_enabled || _trackedTouch || touches.empty())
        return;
    // Holds the control until the handler returns, since the calls below may drop its last owner.
    // It is empty, without an exception, when no shared_ptr owns the control.
    auto keep = weak_from_this().lock();
    _trackedTouch = touches.front();
    _touchInside = true;
    // A refusal stops the later tracking calls, but the touch stays held, so highlighting and
    // events go on.
    _tracking = beginTrackingWithTouch(*_trackedTouch, event);
    setHighlighted(true);
    // The touch is tested again because the calls above can cancel tracking and reset it.
    sendActionsForControlEvents(ControlEventTouchDown
        | (_trackedTouch && _trackedTouch->tapCount() > 1 ? ControlEventTouchDownRepeat : 0u));
}

void Control::touchesMoved(const TouchSet& touches, const Event* event)
{
    if (!_trackedTouch || std::find(touches.begin(), touches.end(), _trackedTouch) == touches.end())
        return;
    auto keep = weak_from_this().lock();
    bool wasInside = _touchInside;
    _touchInside = isInsideForTracking(_trackedTouch->locationInView(this));
    setHighlighted(_touchInside);
    if (_tracking)
        _tracking = continueTrackingWithTouch(*_trackedTouch, event);
    unsigned events = _touchInside ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
    // Crossing the edge adds to the drag event: leaving sends outside and exit in one call, 8 | 32
    // = 40.
    if (wasInside != _touchInside)
        events |= _touchInside ? ControlEventTouchDragEnter : ControlEventTouchDragExit;
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches, const Event* event)
{
    if (!_trackedTouch || std::find(touches.begin(), touches.end(), _trackedTouch) == touches.end())
        return;
    auto keep = weak_from_this().lock();
    // A copy, so the touch outlives a reset of the member during the end call.
    auto touch = _trackedTouch;
    _touchInside = isInsideForTracking(touch->locationInView(this));
    if (_tracking)
        endTrackingWithTouch(*touch, event);
    // Cleared before sending, so an action finds the control idle and no longer highlighted.
    _tracking = false;
    _trackedTouch.reset();
    setHighlighted(false);
    sendActionsForControlEvents(_touchInside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Control::touchesCancelled(const TouchSet& touches, const Event* event)
{
    if (!_trackedTouch || std::find(touches.begin(), touches.end(), _trackedTouch) == touches.end())
        return;
    auto keep = weak_from_this().lock();
    cancelTrackingWithEvent(event);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

} // namespace ui
