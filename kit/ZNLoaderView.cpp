/*
 * Hosts a row of pulsing dots in a view and hands it colour, diameter and size. The row is made by
 * the first setLoaderType with the dots type; setters called before that store their value in the
 * view. startAnimating and stopAnimating keep a flag, while the dots themselves start with the
 * row's layout. fadeOutAndRemove ends the loader's time on screen.
 */
#include "kit/ZNLoaderView.h"

namespace {

// The cycle of the dots' pulse, in seconds.
constexpr double dotsAnimationDuration = 1.0;

} // namespace

ZNLoaderView::ZNLoaderView()
{
    setDefaultConfiguration();
}

ZNLoaderView::ZNLoaderView(const gfx::Rect& frame) : View(frame)
{
    setDefaultConfiguration();
}

void ZNLoaderView::setDefaultConfiguration()
{
    _dotDiameter = 30;
    // The member starts with this type already, so the call returns early and no row is made.
    setLoaderType(ZNLoaderTypeDefault);
    setLoaderColor(gfx::Color::white());
}

void ZNLoaderView::setLoaderType(ZNLoaderType type)
{
    if (type == _loaderType)
        return;
    _loaderType = type;
    if (type == ZNLoaderTypeDots)
        setDotsLoaderType();
}

void ZNLoaderView::setDotsLoaderType()
{
    if (_dotsLoaderLayer)
        return;
    _dotsLoaderLayer = std::make_shared<ZNDotsLoaderLayer>();
    layer()->addSublayer(_dotsLoaderLayer);
    // Comes before setDotDiameter, which may make the dots at once, and they copy the duration
    // they find.
    _dotsLoaderLayer->setAnimationDuration(dotsAnimationDuration);
    // A diameter chosen before the row existed is the one the view reports, so the row
    // draws it too.
    _dotsLoaderLayer->setDotDiameter(_dotDiameter);
    // The row takes the view's size at the next layout, also in a view laid out before.
    setNeedsLayout();
}

void ZNLoaderView::setLoaderColor(gfx::Color color)
{
    _loaderColor = color;
    if (_dotsLoaderLayer)
        _dotsLoaderLayer->setFillColor(color);
}

void ZNLoaderView::setDotDiameter(double diameter)
{
    if (diameter == _dotDiameter || !(diameter > 0))
        return;
    _dotDiameter = diameter;
    if (_dotsLoaderLayer)
        _dotsLoaderLayer->setDotDiameter(diameter);
    setNeedsDisplay();
    setNeedsLayout();
}

void ZNLoaderView::layoutSubviews()
{
    View::layoutSubviews();
    if (!_dotsLoaderLayer)
        return;
    // The anchor comes first: changed after the frame, it would move the row.
    _dotsLoaderLayer->setAnchorPoint({0.5, 0.5});
    _dotsLoaderLayer->setFrame(gfx::Rect(0, 0, bounds().size.width, bounds().size.height));
}

// Notes the request; the row inherits a start that does nothing, so this moves no dots.
void ZNLoaderView::startAnimating()
{
    if (_animating)
        return;
    _animating = true;
    if (!_dotsLoaderLayer)
        return;
    _dotsLoaderLayer->setAnimationDuration(dotsAnimationDuration);
    _dotsLoaderLayer->startAnimating();
}

void ZNLoaderView::fadeOutAndRemove(double duration, std::function<void(ZNLoaderView&)> removed)
{
    auto self = std::static_pointer_cast<ZNLoaderView>(shared_from_this());
    std::weak_ptr<ZNLoaderView> fading = self;
    ui::View::animateWithDuration(duration, [self] { self->setAlpha(0); }, [fading, removed = std::move(removed)](bool) {
        // If the loader is gone, the callback does not run; otherwise this reference keeps the
        // loader alive while the screen lets go of its own.
        auto loader = fading.lock();
        if (!loader)
            return;
        loader->stopAnimating();
        loader->removeFromSuperview();
        if (removed)
            removed(*loader);
    });
}

void ZNLoaderView::stopAnimating()
{
    if (!_animating)
        return;
    _animating = false;
    if (_dotsLoaderLayer)
        _dotsLoaderLayer->stopAnimating();
}
