#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace foundation {
class Timer;
}

namespace ui {

// Recognised when the required number of fingers touched and lifted the required number
// of times, each touch staying within a small distance of where the first came down and
// each next tap following within a short wait.
class TapGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double allowableMovement = 10;
    static constexpr double maximumTapInterval = 0.35;

    static std::shared_ptr<TapGestureRecognizer> make() { return std::shared_ptr<TapGestureRecognizer>(new TapGestureRecognizer); }
    ~TapGestureRecognizer() override;

    int numberOfTapsRequired() const { return _tapsRequired; }
    void setNumberOfTapsRequired(int taps) { _tapsRequired = taps < 1 ? 1 : taps; }
    int numberOfTouchesRequired() const { return _touchesRequired; }
    void setNumberOfTouchesRequired(int touches) { _touchesRequired = touches < 1 ? 1 : touches; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;
    bool isDiscrete() const override { return true; }

protected:
    TapGestureRecognizer() = default;

private:
    void waitForNextTap();
    void stopWaiting();

    int _tapsRequired = 1;
    int _touchesRequired = 1;
    int _tapsDone = 0;
    size_t _touchesInTap = 0;
    bool _hasStart = false;
    gfx::Point _start;
    std::shared_ptr<foundation::Timer> _waitTimer;
};

} // namespace ui
