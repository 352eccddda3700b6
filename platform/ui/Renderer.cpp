/*
 * Paints a layer tree into a graphics context and wraps that into pictures and PNG files. The
 * render functions lay out first, create a bitmap and call drawLayer, which fixes one moment in
 * time and hands the root to Painter. drawTree then recurses through the sublayers, while
 * paintedBounds runs ahead of it to size the offscreen layers that opacity and some shadows need.
 * drawLayer itself does no layout, so its callers have to do that before.
 */
#include "platform/ui/Renderer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CairoContext.h"
#include "platform/ui/Application.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

// Opacity below this draws nothing visible in 8-bit pixels.
constexpr double invisible = 1.0 / 512;

std::optional<gfx::Shadow> shadowOf(const Layer& layer)
{
    if (layer.shadowOpacity() <= 0 || !layer.shadowColor() || layer.shadowColor()->isClear())
        return std::nullopt;
    gfx::Color color = *layer.shadowColor();
    return gfx::Shadow{layer.shadowOffset(), layer.shadowRadius(), color.withAlpha(color.alpha * layer.shadowOpacity())};
}

gfx::Rect shadowExtent(const gfx::Rect& shape, const gfx::Shadow& shadow)
{
    // Leaves room for the blur on each side. A radius of 8 gives 17, so with an offset of (0, 3) a
    // shape from 0 to 100 reaches from -17 to 117 across and from -14 to 120 down.
    double spread = 2 * shadow.radius + 1;
    return shape.offsetBy(shadow.offset.width, shadow.offset.height).insetBy(-spread, -spread);
}

struct Painter {
    gfx::Context& context;
    // Read once for the whole tree, so that the animations of different layers are sampled at the
    // same moment.
    foundation::Date now;

    bool isDrawn(const Layer& layer, const LayerProperties& shown) const
    {
        return !layer.isHidden() && shown.opacity > invisible;
    }

    // Where a layer and everything it holds may paint, in its bounds coordinates.
    gfx::Rect paintedBounds(const Layer& layer, const LayerProperties& shown, bool withOwnShadow) const
    {
        gfx::Rect area = shown.bounds;
        // The mask cuts sublayers and shadow alike, so nothing beyond the bounds has to be
        // counted.
        if (layer.masksToBounds())
            return area;
        area = area.unionWith(layer.drawingBounds());
        if (const auto& contents = layer.contents())
            area = area.unionWith(placeContent(layer.contentsGravity(), contents->size(), shown.bounds));
        for (const auto& sublayer : layer.sublayers()) {
            LayerProperties subShown = sublayer->presentationAt(now);
            if (!isDrawn(*sublayer, subShown))
                continue;
            area = area.unionWith(subShown.transformToSuperlayer().apply(paintedBounds(*sublayer, subShown, true)));
        }
        // Comes after the sublayers, because without a shadow path the shadow is cast by
        // everything the layer holds.
        if (withOwnShadow) {
            if (auto shadow = shadowOf(layer)) {
                gfx::Rect shape = layer.shadowPath() ? layer.shadowPath()->boundingBox() : area;
                area = area.unionWith(shadowExtent(shape, *shadow));
            }
        }
        return area;
    }

    // The shape of a layer's shadow when it is known without drawing: the shadow path,
    // or the bounds of a square-cornered layer with an opaque background that everything
    // it holds stays inside (its content's alpha is then exactly its bounds).
    std::optional<gfx::Path> shadowShape(const Layer& layer, const LayerProperties& shown) const
    {
        if (layer.shadowPath())
            return layer.shadowPath();
        // The layer's own shadow is left out of the test; it reaches past the bounds and would
        // make this fail for most shadows.
        if (coversBounds(layer, shown) && shown.bounds.contains(paintedBounds(layer, shown, false)))
            return gfx::Path::rect(shown.bounds);
        return std::nullopt;
    }

    // Whether the layer's background alone paints every pixel of its bounds opaquely.
    static bool coversBounds(const Layer& layer, const LayerProperties& shown)
    {
        // Rounded corners leave pixels unpainted, hence the demand for a radius of 0.
        return shown.backgroundColor && shown.backgroundColor->alpha >= 1 && layer.cornerRadius() == 0;
    }

    void addBoundsPath(const Layer& layer, const gfx::Rect& bounds)
    {
        if (layer.cornerRadius() > 0)
            context.addRoundedRect(bounds, layer.cornerRadius());
        else
            context.addRect(bounds);
    }

    // Expects the context to be in the layer's bounds coordinates already. The steps run back to
    // front: shadow, background, contents, own drawing, sublayers, border. Offscreen layers are
    // closed in the reverse of the order they were opened.
    void drawTree(Layer& layer, const LayerProperties& shown)
    {
        const gfx::Rect& bounds = shown.bounds;
        auto shadow = shadowOf(layer);
        bool translucent = shown.opacity < 1;

        context.saveGState();
        // The layer and its sublayers are blended as one group. With the alpha applied to each
        // drawing instead, a background would show through the sublayers on top of it.
        if (translucent) {
            context.setAlpha(shown.opacity);
            context.beginTransparencyLayer(paintedBounds(layer, shown, true));
        }
        // As on phones, masking to the bounds cuts the shadow too.
        if (layer.masksToBounds()) {
            addBoundsPath(layer, bounds);
            context.clip();
        }
        std::optional<gfx::Path> knownShape = shadow ? shadowShape(layer, shown) : std::nullopt;
        if (knownShape) {
            // Under an opaque background the shadow would only be painted over.
            std::optional<gfx::Rect> covered;
            if (coversBounds(layer, shown))
                covered = bounds;
            context.drawShadowOfPath(*knownShape, *shadow, covered);
        }
        // The shape is unknown, so everything drawn up to endShadowLayer is collected and its
        // alpha casts the shadow.
        bool shadowFromContent = shadow && !knownShape;
        if (shadowFromContent)
            context.beginShadowLayer(*shadow, paintedBounds(layer, shown, false));

        if (const auto& color = shown.backgroundColor; color && !color->isClear()) {
            context.saveGState();
            context.setFillColor(*color);
            addBoundsPath(layer, bounds);
            context.fillPath();
            context.restoreGState();
        }
        if (const auto& contents = layer.contents())
            context.drawImage(*contents, placeContent(layer.contentsGravity(), contents->size(), bounds));

        // The clip ends with the layer's own drawing; sublayers may still reach outside the
        // bounds.
        context.saveGState();
        if (layer.clipsContentToBounds())
            context.clipToRect(bounds);
        layer.display(context);
        context.restoreGState();

        // A sublayer may be removed by the drawing above; the copy keeps it alive.
        auto sublayers = layer.sublayers();
        for (const auto& sublayer : sublayers) {
            LayerProperties subShown = sublayer->presentationAt(now);
            if (!isDrawn(*sublayer, subShown))
                continue;
            context.saveGState();
            // From here on the context is in the sublayer's bounds coordinates, as drawTree
            // expects.
            context.concatCTM(subShown.transformToSuperlayer());
            drawTree(*sublayer, subShown);
            context.restoreGState();
        }

        if (layer.borderWidth() > 0 && !layer.borderColor().isClear()) {
            // The border lies inside the bounds, on top of everything else.
            double width = layer.borderWidth();
            // A stroke is centred on its path, so the path is moved in by half the width. A border
            // of 4 on a corner radius of 8 follows a path 2 inside with radius 6, and its outer
            // edge meets the bounds.
            context.saveGState();
            context.setStrokeColor(layer.borderColor());
            context.setLineWidth(width);
            context.addRoundedRect(bounds.insetBy(width / 2, width / 2), std::max(0.0, layer.cornerRadius() - width / 2));
            context.strokePath();
            context.restoreGState();
        }

        if (shadowFromContent)
            context.endShadowLayer();
        if (translucent)
            context.endTransparencyLayer();
        context.restoreGState();
    }
};

} // namespace

void Renderer::drawLayer(Layer& layer, gfx::Context& context)
{
    Painter painter{context, foundation::RunLoop::main().now()};
    LayerProperties shown = layer.presentationAt(painter.now);
    if (shown.opacity <= invisible)
        return;
    context.saveGState();
    // Brings the bounds' origin to the context's origin: with bounds starting at y 100, content at
    // 100 lands at 0. The root's transformToSuperlayer is not applied.
    context.translateCTM(-shown.bounds.origin.x, -shown.bounds.origin.y);
    painter.drawTree(layer, shown);
    context.restoreGState();
}

std::shared_ptr<gfx::Image> Renderer::renderLayer(Layer& layer, double scale)
{
    // Layout runs before the size is read, as it may change the layers to be drawn.
    layer.layoutIfNeeded();
    gfx::Size size = layer.bounds().size;
    auto context = gfx::CairoContext::bitmap(size, scale);
    if (!context)
        return nullptr;
    drawLayer(layer, *context);
    return context->makeImage();
}

std::shared_ptr<gfx::Image> Renderer::render(View& view, double scale)
{
    return renderLayer(*view.layer(), scale);
}

std::shared_ptr<gfx::Image> Renderer::renderScreen(Window& window, double scale)
{
    window.layoutIfNeeded();
    auto context = gfx::CairoContext::bitmap(window.bounds().size, scale);
    if (!context)
        return nullptr;
    drawLayer(*window.layer(), *context);
    // Drawn last to lie over the window. drawLayer has restored the context's state, so the bar is
    // placed from the picture's own origin.
    StatusBar::draw(*context, window.bounds().width(),
        StatusBar::appearance(Application::shared(), foundation::RunLoop::main().now()));
    return context->makeImage();
}

bool Renderer::writePNG(View& view, double scale, const std::filesystem::path& path)
{
    auto image = render(view, scale);
    // False both when no picture could be made and when writing it failed.
    return image && image->writePNG(path);
}

} // namespace ui
