#pragma once

#include "platform/foundation/Date.h"
#include "platform/graphics/Point.h"

#include <memory>
#include <vector>

namespace ui {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen, from touching down to lifting. The window hit-tests it once,
// when it begins, and the touch keeps that view for its whole life. Locations are kept in
// the window's coordinates.
class Touch {
public:
    Touch(std::weak_ptr<Window> window, std::weak_ptr<View> view, gfx::Point locationInWindow, foundation::Date timestamp,
        int tapCount = 1);

    TouchPhase phase() const { return _phase; }
    foundation::Date timestamp() const { return _timestamp; }
    int tapCount() const { return _tapCount; }
    std::shared_ptr<View> view() const { return _view.lock(); }
    std::shared_ptr<Window> window() const { return _window.lock(); }

    gfx::Point locationInWindow() const { return _location; }
    gfx::Point previousLocationInWindow() const { return _previousLocation; }
    // In the view's own coordinates; a null view gives the window's.
    gfx::Point locationInView(const View* view) const;
    gfx::Point previousLocationInView(const View* view) const;

    // Called by the window as the finger moves or lifts.
    void update(TouchPhase phase, gfx::Point locationInWindow, foundation::Date timestamp);
    // The view stops getting this touch once a gesture recogniser cancelled it there.
    void detachFromView() { _deliversToView = false; }
    bool deliversToView() const { return _deliversToView; }

private:
    std::weak_ptr<Window> _window;
    std::weak_ptr<View> _view;
    gfx::Point _location;
    gfx::Point _previousLocation;
    foundation::Date _timestamp;
    TouchPhase _phase = TouchPhase::Began;
    int _tapCount;
    bool _deliversToView = true;
};

using TouchSet = std::vector<std::shared_ptr<Touch>>;

// The touches of one delivery: those that changed, and every touch on the screen.
class Event {
public:
    Event(foundation::Date timestamp, TouchSet allTouches) : _timestamp(timestamp), _allTouches(std::move(allTouches)) {}
    foundation::Date timestamp() const { return _timestamp; }
    const TouchSet& allTouches() const { return _allTouches; }

private:
    foundation::Date _timestamp;
    TouchSet _allTouches;
};

} // namespace ui
