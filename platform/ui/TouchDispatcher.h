#pragma once

#include "platform/foundation/Date.h"
#include "platform/graphics/Point.h"
#include "platform/ui/GestureArbiter.h"
#include "platform/ui/Touch.h"

#include <map>
#include <memory>

namespace ui {

class Window;

// Delivers a window's touches. A finger coming down is hit-tested once; its touches go
// first to the gesture recognisers of the touched view and its ancestors (deepest first),
// then to the view itself, which passes what it does not handle up the responder chain.
// A recogniser that takes the touches cancels them in the view. An enabled control keeps
// the single taps of its ancestors' tap recognisers for itself, as on phones.
// Main thread only.
class TouchDispatcher : public std::enable_shared_from_this<TouchDispatcher> {
public:
    static constexpr double multipleTapInterval = 0.35;
    static constexpr double multipleTapDistance = 45;

    // The dispatcher of that window (made on first use, gone with the window).
    static std::shared_ptr<TouchDispatcher> forWindow(const std::shared_ptr<Window>& window);

    explicit TouchDispatcher(std::weak_ptr<Window> window);

    // Fingers are told apart by number; the mouse is finger 0. Points are in the window.
    void touchDown(int finger, gfx::Point location);
    void touchMove(int finger, gfx::Point location);
    void touchUp(int finger, gfx::Point location);
    void touchCancel(int finger);

    bool hasActiveTouches() const { return !_touches.empty(); }

private:
    void deliver(TouchPhase phase, const std::shared_ptr<Touch>& touch);
    void deliverToView(TouchPhase phase, const std::shared_ptr<Touch>& touch, const Event& event);
    void cancelViewTouches();
    std::vector<std::shared_ptr<GestureRecognizer>> recognizersFor(const std::shared_ptr<View>& view) const;
    void finish(int finger);
    static foundation::Date now();

    std::weak_ptr<Window> _window;
    std::shared_ptr<GestureArbiter> _arbiter = std::make_shared<GestureArbiter>();
    std::map<int, std::shared_ptr<Touch>> _touches;
    foundation::Date _lastTapTime;
    gfx::Point _lastTapLocation;
    int _lastTapCount = 0;
};

} // namespace ui
