#pragma once

#include "platform/graphics/Point.h"
#include "platform/ui/Touch.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class GestureArbiter;
class GestureRecognizer;
class View;

enum class GestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool shouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&, GestureRecognizer& /*other*/)
    {
        return false;
    }
    virtual bool shouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
};

// Turns the touches on its view into one gesture. Subclasses are state machines that move
// from Possible to Recognized (discrete gestures) or Began, Changed and Ended (continuous
// ones), or to Failed; the actions run on every change to Began, Changed, Recognized or
// Cancelled that the arbiter of the touches allows. Main thread only.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    virtual ~GestureRecognizer() = default;

    // The target is held weakly: an action whose target is gone is skipped.
    template <typename Target, typename Recognizer>
    void addTarget(const std::shared_ptr<Target>& target, void (Target::*action)(Recognizer&))
    {
        addAction([weak = std::weak_ptr<Target>(target), action](GestureRecognizer& recognizer) {
            auto strong = weak.lock();
            auto* typed = dynamic_cast<Recognizer*>(&recognizer);
            if (strong && typed)
                ((*strong).*action)(*typed);
        });
    }
    void addAction(Action action);
    void removeAllActions() { _actions.clear(); }

    GestureRecognizerState state() const { return _state; }
    bool isEnabled() const { return _enabled; }
    // Turning it off while it tracks cancels a continuous gesture and fails a discrete one.
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return _cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { _cancelsTouchesInView = cancels; }

    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { _delegate = std::move(delegate); }

    std::shared_ptr<View> view() const { return _view.lock(); }
    // Set by View::addGestureRecognizer.
    void setView(std::weak_ptr<View> view) { _view = std::move(view); }

    // The centroid of the tracked touches in the view's coordinates (null: the window's).
    gfx::Point locationInView(const View* view) const;
    size_t numberOfTouches() const { return _touches.size(); }

    // The touch protocol, called by the arbiter. Subclasses call the base first.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);

    // Another recogniser took the touches: a possible gesture fails, one under way is
    // cancelled.
    void fail();
    // Back to Possible once the gesture is over; subclasses forget their own state too.
    virtual void reset();
    // Whether this gesture ended or cannot happen any more.
    bool isFinished() const;
    // Discrete gestures end in Recognized without passing through Began.
    virtual bool isDiscrete() const = 0;

    void setArbiter(std::weak_ptr<GestureArbiter> arbiter) { _arbiter = std::move(arbiter); }
    // The centroid in window coordinates.
    gfx::Point centroidInWindow() const;

protected:
    GestureRecognizer() = default;
    // Moves the state machine. A change to Began or Recognized first asks the delegate
    // and the arbiter; refused, the recogniser fails instead.
    void setState(GestureRecognizerState state);
    const TouchSet& trackedTouches() const { return _touches; }

private:
    void forget(const TouchSet& touches);
    void runActions();

    std::vector<Action> _actions;
    GestureRecognizerState _state = GestureRecognizerState::Possible;
    bool _enabled = true;
    bool _cancelsTouchesInView = true;
    std::weak_ptr<GestureRecognizerDelegate> _delegate;
    std::weak_ptr<View> _view;
    std::weak_ptr<GestureArbiter> _arbiter;
    TouchSet _touches;
    gfx::Point _lastCentroid;
};

} // namespace ui
