/*
 * Declares a recognizer that tells a held press from a tap or a drag by a minimum duration and a
 * limit on movement. The start point and the timer belong to the press under way, while the two
 * settings last from one press to the next.
 */
#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace foundation {
class Timer;
}

namespace ui {

// Begins when a finger stayed down, almost still, for the minimum duration; changes as it
// then moves and ends when it lifts.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<LongPressGestureRecognizer> make()
    {
        // The constructor is protected, out of reach of std::make_shared. A shared owner is needed
        // because the timer finds the recognizer through a weak pointer.
        return std::shared_ptr<LongPressGestureRecognizer>(new LongPressGestureRecognizer);
    }
    ~LongPressGestureRecognizer() override;

    double minimumPressDuration() const { return _minimumPressDuration; }
    // Read when a press starts its timer, so a change does not affect a press already waiting.
    void setMinimumPressDuration(double seconds) { _minimumPressDuration = seconds; }
    double allowableMovement() const { return _allowableMovement; }
    void setAllowableMovement(double points) { _allowableMovement = points; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;
    bool isDiscrete() const override { return false; }

protected:
    LongPressGestureRecognizer() = default;

private:
    void stopTimer();
    void finish(GestureRecognizerState whenUnderWay);

    double _minimumPressDuration = 0.5;
    double _allowableMovement = 10;
    // In window coordinates; set by the first touch.
    gfx::Point _start;
    std::shared_ptr<foundation::Timer> _timer;
};

} // namespace ui
