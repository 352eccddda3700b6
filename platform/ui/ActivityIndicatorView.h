#pragma once

#include "platform/ui/View.h"

namespace ui {

// The styles phones have: a large white wheel of 37 points, a small white or grey one of 20.
enum class ActivityIndicatorViewStyle { WhiteLarge = 0, White = 1, Gray = 2 };

// A spinning wheel of spokes. The turning runs on the layer's animation (the run loop's
// clock); a stopped wheel hides itself unless told not to.
class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);

    ActivityIndicatorViewStyle activityIndicatorViewStyle() const { return _style; }
    void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style);
    bool hidesWhenStopped() const { return _hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return _animating; }

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    ActivityIndicatorViewStyle _style;
    bool _hidesWhenStopped = true;
    bool _animating = false;
};

} // namespace ui
