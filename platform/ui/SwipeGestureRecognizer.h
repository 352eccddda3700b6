#pragma once

#include "platform/foundation/Date.h"
#include "platform/ui/GestureRecognizer.h"

namespace ui {

enum SwipeDirection : unsigned {
    SwipeDirectionRight = 1,
    SwipeDirectionLeft = 2,
    SwipeDirectionUp = 4,
    SwipeDirectionDown = 8,
};

// Recognised while a finger moves quickly and mostly straight in one of the allowed
// directions: far enough within a short time, and not too far sideways.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double minimumDistance = 40;
    static constexpr double maximumDuration = 0.5;
    // Sideways movement allowed, as a share of the distance moved in the direction.
    static constexpr double maximumDeviation = 0.5;

    static std::shared_ptr<SwipeGestureRecognizer> make() { return std::shared_ptr<SwipeGestureRecognizer>(new SwipeGestureRecognizer); }

    unsigned direction() const { return _direction; }
    void setDirection(unsigned direction) { _direction = direction; }
    int numberOfTouchesRequired() const { return _touchesRequired; }
    void setNumberOfTouchesRequired(int touches) { _touchesRequired = touches < 1 ? 1 : touches; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    bool isDiscrete() const override { return true; }

protected:
    SwipeGestureRecognizer() = default;

private:
    unsigned _direction = SwipeDirectionRight;
    int _touchesRequired = 1;
    gfx::Point _start;
    foundation::Date _startTime;
};

} // namespace ui
