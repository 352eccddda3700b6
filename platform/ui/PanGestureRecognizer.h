#pragma once

#include "platform/foundation/Date.h"
#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Begins once the fingers moved a little, changes with every move and ends when they
// lift. Translation and velocity are in window points (the view's coordinates as long as
// it is not scaled or turned).
class PanGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double hysteresis = 10;
    // Fingers that did not move for this long before lifting have no velocity.
    static constexpr double stillnessInterval = 0.1;

    static std::shared_ptr<PanGestureRecognizer> make() { return std::shared_ptr<PanGestureRecognizer>(new PanGestureRecognizer); }

    int minimumNumberOfTouches() const { return _minimumTouches; }
    void setMinimumNumberOfTouches(int touches) { _minimumTouches = touches < 1 ? 1 : touches; }

    gfx::Point translationInView(const View* view) const;
    void setTranslation(gfx::Point translation, const View* view);
    // Points per second, from the latest moves.
    gfx::Point velocityInView(const View* view) const;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;
    bool isDiscrete() const override { return false; }

protected:
    PanGestureRecognizer() = default;
    // Asked once the fingers moved far enough to begin; refused, the gesture fails and
    // the touches go on to other recognisers and the views.
    virtual bool canBeginWithTranslation(gfx::Point /*translation*/) const { return true; }

private:
    int _minimumTouches = 1;
    gfx::Point _origin;
    gfx::Point _lastLocation;
    foundation::Date _lastTime;
    gfx::Point _velocity;
};

} // namespace ui
