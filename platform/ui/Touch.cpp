/*
 * Keeps a touch's current and previous location in window coordinates and converts them for a view
 * on request, so a view that moves during the touch gets answers for where it is now.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace ui {

// Both locations start out equal, so a new touch shows no movement.
Touch::Touch(std::weak_ptr<Window> window, std::weak_ptr<View> view, gfx::Point locationInWindow,
    foundation::Date timestamp, int tapCount)
    : _window(std::move(window))
    , _view(std::move(view))
    , _location(locationInWindow)
    , _previousLocation(locationInWindow)
    , _timestamp(timestamp)
    , _tapCount(tapCount)
{
}

void Touch::update(TouchPhase phase, gfx::Point locationInWindow, foundation::Date timestamp)
{
    _phase = phase;
    // Must come before the new location is stored, or the previous one would be lost.
    _previousLocation = _location;
    _location = locationInWindow;
    _timestamp = timestamp;
}

gfx::Point Touch::locationInView(const View* view) const
{
    // A null source view means the top of the receiving view's tree, which is the window while the
    // view is in it.
    return view ? view->convertPointFromView(_location, nullptr) : _location;
}

gfx::Point Touch::previousLocationInView(const View* view) const
{
    return view ? view->convertPointFromView(_previousLocation, nullptr) : _previousLocation;
}

} // namespace ui
