/*
 * Paints a section header as a gradient sublayer plus a stroked line. The theme's colours are read
 * once, in the constructor; layoutSubviews later changes just the gradient's size, so a header
 * does not follow a later theme change by itself. drawRect places the line from the full bounds.
 */
#include "kit/SVHeaderView.h"

#include "core/KestravaManager.h"
#include "platform/ui/GradientLayer.h"

namespace {

constexpr gfx::Color fallbackGrey(0.3, 0.3, 0.3, 0.5);

} // namespace

SVHeaderView::SVHeaderView(const gfx::Rect& frame)
    : View(frame)
    , _gradientLayer(ui::GradientLayer::layer())
{
    layer()->addSublayer(_gradientLayer);
    // The corner anchor comes before the frame, because a layer's position is worked out from
    // both.
    _gradientLayer->setAnchorPoint({0, 0});
    setBackgroundColor(gfx::Color::clear());
    setContentMode(ui::ContentMode::Redraw);
    // The theme answers an empty list when it has no gradient (or none it can read).
    auto colors = KestravaManager::kestravaUITableSectionGradient();
    if (colors.empty()) {
        _gradientLayer->setColors({fallbackGrey, fallbackGrey, fallbackGrey});
        _gradientLayer->setLocations({0, 0.6, 1.0});
    } else if (colors.size() == 1) {
        // One colour is doubled so the gradient has two equal ends and looks flat.
        _gradientLayer->setColors({colors.front(), colors.front()});
    } else {
        _gradientLayer->setColors(std::move(colors));
    }
    _gradientLayer->setFrame(gfx::Rect(0, 0, frame.width(), frame.height()));
}

void SVHeaderView::drawRect(gfx::Context& context, const gfx::Rect& rect)
{
    View::drawRect(context, rect);
    // The view's own size, not the part being redrawn, places the line.
    gfx::Rect box = bounds();
    context.saveGState();
    context.setLineWidth(1.0);
    context.setStrokeColor(gfx::Color(0.8, 0.85, 0.9, 0.5));
    context.strokeLineSegments({{0, box.height()}, {box.width(), box.height()}});
    context.restoreGState();
}

void SVHeaderView::layoutSubviews()
{
    View::layoutSubviews();
    gfx::Rect own = frame();
    _gradientLayer->setFrame(gfx::Rect(0, 0, own.width(), own.height()));
}
