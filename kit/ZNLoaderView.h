#pragma once

#include "kit/ZNDotsLoaderLayer.h"
#include "kit/ZNLoaderType.h"
#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

// The busy indicator that screens place over their content while a listing or a page
// loads, and that the table view shows as its footer. A new loader draws nothing; given
// the dots type it makes the row of pulsing dots once and keeps it. The motion runs in
// the layers' animations on the run loop's clock: the dots pulse from the row's first
// layout on, and callers end the motion by hiding or removing the view. Main thread only.
class ZNLoaderView : public ui::View {
public:
    ZNLoaderView();
    explicit ZNLoaderView(const gfx::Rect& frame);

    ZNLoaderType loaderType() const { return _loaderType; }
    // Only the dots type does something: it makes the row when there is none. Other types
    // are stored, and an existing row stays and keeps pulsing.
    void setLoaderType(ZNLoaderType type);

    gfx::Color loaderColor() const { return _loaderColor; }
    // Colours the row's dots; a colour set before the row exists reaches no dots, which
    // keep the row's own opaque black.
    void setLoaderColor(gfx::Color color);

    double dotDiameter() const { return _dotDiameter; }
    // Values that are not positive are ignored.
    void setDotDiameter(double diameter);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return _animating; }
    // Fades the loader out; when the fade ends it stops, leaves its superview and `removed`
    // runs, for the screen to let go of it. The fade's completion belongs to the loader's
    // own layer, so it holds the loader weakly.
    void fadeOutAndRemove(double duration, std::function<void(ZNLoaderView&)> removed);

    void layoutSubviews() override;

private:
    void setDefaultConfiguration();
    void setDotsLoaderType();

    bool _animating = false;
    std::shared_ptr<ZNDotsLoaderLayer> _dotsLoaderLayer;
    double _dotDiameter = 30;
    ZNLoaderType _loaderType = ZNLoaderTypeDefault;
    gfx::Color _loaderColor = gfx::Color::white();
};
