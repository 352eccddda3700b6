/*
 * Draws the popover's frame and holds its content view in an inset white well. A placement drives
 * the geometry: setPlacement stores it, sizes the panel and the well from it and asks for a
 * redraw. outline turns it into the path that serves both as the layer's shadow and as the shape
 * drawRect fills and strokes. Panels are to be created with make, which attaches the well.
 */
#include "platform/ui/PopoverPanel.h"

#include "platform/graphics/Gradient.h"

namespace ui {

namespace {

constexpr double wellCornerRadius = 4;

} // namespace

PopoverPanel::PopoverPanel()
{
    setOpaque(false);
    setBackgroundColor(std::nullopt);
    setContentMode(ContentMode::Redraw);
    layer()->setShadowOpacity(0.5);
    layer()->setShadowRadius(8);
    layer()->setShadowOffset({0, 3});
    _well->setClipsToBounds(true);
    _well->layer()->setCornerRadius(wellCornerRadius);
    _well->setBackgroundColor(gfx::Color::white());
}

std::shared_ptr<PopoverPanel> PopoverPanel::make()
{
    auto panel = std::make_shared<PopoverPanel>();
    // Added here and not in the constructor, because a shared_ptr owns the panel only once
    // make_shared has returned.
    panel->addSubview(panel->_well);
    return panel;
}

void PopoverPanel::setPlacement(const PopoverPlacement& placement)
{
    // Stored first, since outline below reads _placement.
    _placement = placement;
    setFrame(placement.frame);
    _well->setFrame(placement.contentRect());
    layer()->setShadowPath(outline());
    setNeedsDisplay();
}

void PopoverPanel::setContentView(std::shared_ptr<View> view)
{
    // Walks a copy of the list, so that removing a subview cannot disturb the loop.
    for (auto subview : std::vector(_well->subviews()))
        subview->removeFromSuperview();
    if (!view)
        return;
    view->setFrame(_well->bounds());
    view->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    _well->addSubview(std::move(view));
}

// Clockwise from the top-left corner, the arrow drawn out of the side it is on.
gfx::Path PopoverPanel::outline() const
{
    using P = PopoverPlacement;
    const gfx::Rect body = _placement.bodyRect();
    const double r = P::cornerRadius;
    // With a 336 x 509 frame, the arrow up and its tip at 168, the body starts at y 13 and the
    // arrow runs (155, 13), (168, 0), (181, 13).
    const double at = _placement.arrowPosition;
    const auto direction = _placement.arrowDirection;
    gfx::Path path;
    path.moveTo({body.minX() + r, body.minY()});
    if (direction == PopoverArrowDirectionUp) {
        path.lineTo({at - P::arrowHalfWidth, body.minY()});
        path.lineTo({at, body.minY() - P::arrowHeight});
        path.lineTo({at + P::arrowHalfWidth, body.minY()});
    }
    path.addArcToPoint({body.maxX(), body.minY()}, {body.maxX(), body.maxY()}, r);
    if (direction == PopoverArrowDirectionRight) {
        path.lineTo({body.maxX(), at - P::arrowHalfWidth});
        path.lineTo({body.maxX() + P::arrowHeight, at});
        path.lineTo({body.maxX(), at + P::arrowHalfWidth});
    }
    path.addArcToPoint({body.maxX(), body.maxY()}, {body.minX(), body.maxY()}, r);
    // The bottom and left sides are walked towards smaller coordinates, so their arrows start at
    // the larger end; the other order would make the outline cross itself.
    if (direction == PopoverArrowDirectionDown) {
        path.lineTo({at + P::arrowHalfWidth, body.maxY()});
        path.lineTo({at, body.maxY() + P::arrowHeight});
        path.lineTo({at - P::arrowHalfWidth, body.maxY()});
    }
    path.addArcToPoint({body.minX(), body.maxY()}, {body.minX(), body.minY()}, r);
    if (direction == PopoverArrowDirectionLeft) {
        path.lineTo({body.minX(), at + P::arrowHalfWidth});
        path.lineTo({body.minX() - P::arrowHeight, at});
        path.lineTo({body.minX(), at - P::arrowHalfWidth});
    }
    path.addArcToPoint({body.minX(), body.minY()}, {body.maxX(), body.minY()}, r);
    path.closeSubpath();
    return path;
}

void PopoverPanel::drawRect(gfx::Context& context, const gfx::Rect&)
{
    const gfx::Path path = outline();
    // The clip is for the gradient alone. The stroke is centred on the outline, so under the same
    // clip its outer half would be cut off.
    context.saveGState();
    context.addPath(path);
    context.clip();
    gfx::Gradient gradient{{gfx::Color(0.22, 0.29, 0.4), gfx::Color(0.05, 0.08, 0.14)}, {}};
    context.drawLinearGradient(gradient, {0, 0}, {0, bounds().height()},
        gfx::GradientDrawsBeforeStartLocation | gfx::GradientDrawsAfterEndLocation);
    context.restoreGState();
    context.addPath(path);
    context.setStrokeColor(gfx::Color::grey(0, 0.6));
    context.setLineWidth(1);
    context.strokePath();
}

} // namespace ui
