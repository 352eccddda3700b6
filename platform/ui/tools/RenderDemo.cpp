// Draws a small demonstration tree with the renderer and writes it as a PNG, so that
// anyone can look at what the view layer draws: views, labels, an image, gradients,
// shadows, rounded clipping and borders.
//
//   kestrava-render-demo [--scale N] [OUTPUT.png]

#include "platform/foundation/Log.h"
#include "platform/graphics/CairoContext.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/Window.h"

#include <cstdlib>
#include <string>

namespace {

using gfx::Color;
using gfx::Rect;

// A picture drawn in code, so that the demonstration needs no files: a sky, a sun and hills.
std::shared_ptr<gfx::Image> landscape(double scale)
{
    // The drawing below is laid out in a space of 280 by 140 whatever the scale. When no context
    // can be made, the function returns null and the tree is still built around it.
    auto context = gfx::CairoContext::bitmap({280, 140}, scale);
    if (!context)
        return nullptr;
    // The gradient ends at y 100, but the hills start at y 110 on the left edge. Drawing past the
    // end location fills that gap with the last colour, which would otherwise stay empty.
    context->drawLinearGradient(gfx::Gradient{{Color(0.25, 0.5, 0.85), Color(0.85, 0.9, 1)}, {}}, {0, 0}, {0, 100},
        gfx::GradientDrawsBeforeStartLocation | gfx::GradientDrawsAfterEndLocation);
    context->setFillColor(Color(1, 0.85, 0.3));
    context->fillEllipseInRect({200, 20, 40, 40});
    context->setFillColor(Color(0.3, 0.6, 0.25));
    context->moveTo({0, 110});
    context->curveTo({70, 60}, {140, 140}, {280, 90});
    context->lineTo({280, 140});
    context->lineTo({0, 140});
    context->closePath();
    context->fillPath();
    return context->makeImage();
}

// Clears the background so that the gradient or picture behind the text stays visible. A caller
// that wants a filled label, such as the badge, sets the colour afterwards.
std::shared_ptr<ui::Label> label(Rect frame, const std::string& text, gfx::Font font, Color color)
{
    auto view = std::make_shared<ui::Label>(frame);
    view->setText(text);
    view->setFont(std::move(font));
    view->setTextColor(color);
    view->setBackgroundColor(std::nullopt);
    return view;
}

// Frames are in points and do not change with the scale, which is used here only for the picture's
// bitmap. Siblings are added from back to front: gradient before title, picture before band before
// headline.
std::shared_ptr<ui::Window> demonstrationTree(double scale)
{
    auto window = std::make_shared<ui::Window>(Rect(0, 0, 320, 480));
    window->setBackgroundColor(Color::grey(0.95));

    // A bar with a gradient and an engraved title.
    auto bar = std::make_shared<ui::View>(Rect(0, 0, 320, 44));
    auto barGradient = ui::GradientLayer::layer();
    barGradient->setAnchorPoint({0, 0});
    barGradient->setFrame(bar->bounds());
    barGradient->setColors({Color(0.35, 0.45, 0.6), Color(0.15, 0.22, 0.35)});
    bar->layer()->addSublayer(barGradient);
    auto title = label({0, 0, 320, 44}, "Kestrava", gfx::Font("Helvetica-Bold", 20), Color::white());
    title->setTextAlignment(gfx::TextAlignment::Center);
    title->setShadowColor(Color::black().withAlpha(0.5));
    title->setShadowOffset({0, -1});
    bar->addSubview(title);
    window->addSubview(bar);

    // A card with rounded corners that clip its picture, and a shadow around it.
    auto shadowHolder = std::make_shared<ui::View>(Rect(20, 64, 280, 220));
    // The shadow sits on a holder of its own because the card inside clips to its bounds, and a
    // shadow lies outside them. The holder has no background, so the shadow takes its shape from
    // the path, which must keep the card's size and its radius of 12.
    shadowHolder->layer()->setShadowOpacity(0.5);
    shadowHolder->layer()->setShadowRadius(6);
    shadowHolder->layer()->setShadowOffset({0, 4});
    shadowHolder->layer()->setShadowPath(gfx::Path::roundedRect({0, 0, 280, 220}, 12));
    auto card = std::make_shared<ui::View>(Rect(0, 0, 280, 220));
    card->setBackgroundColor(Color::white());
    card->layer()->setCornerRadius(12);
    card->setClipsToBounds(true);
    auto picture = std::make_shared<ui::ImageView>(Rect(0, 0, 280, 140));
    // The picture is made at the scale that main() also gives the renderer, so its detail matches
    // the PNG.
    picture->setImage(landscape(scale));
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    card->addSubview(picture);
    // The band covers y 80 to 140, the lower part of the picture, and darkens downwards so that
    // the white headline at y 100 stays readable.
    auto band = std::make_shared<ui::View>(Rect(0, 80, 280, 60));
    auto darkening = ui::GradientLayer::layer();
    darkening->setAnchorPoint({0, 0});
    darkening->setFrame(band->bounds());
    darkening->setColors({Color::black().withAlpha(0), Color::black().withAlpha(0.6)});
    band->layer()->addSublayer(darkening);
    card->addSubview(band);
    auto headline = label({10, 100, 260, 40}, "Rendered by the view layer, with text on pango",
        gfx::Font("HelveticaNeue-Bold", 15), Color::white());
    headline->setNumberOfLines(2);
    card->addSubview(headline);
    auto body = label({10, 150, 260, 60},
        "Views, layers, gradients, shadows, rounded clipping and images, drawn with cairo into a PNG.",
        gfx::Font("Helvetica", 13), Color::grey(0.3));
    body->setNumberOfLines(0);
    card->addSubview(body);
    shadowHolder->addSubview(card);
    window->addSubview(shadowHolder);

    // A badge with a border, a row of dots and a spinning wheel.
    auto badge = label({20, 304, 120, 28}, "  12 comments", gfx::Font("Helvetica-Bold", 12), Color::white());
    // Has to come after label(), which clears the background.
    badge->setBackgroundColor(Color::black().withAlpha(0.5));
    badge->layer()->setCornerRadius(4);
    badge->layer()->setBorderWidth(0.5);
    badge->layer()->setBorderColor(Color::grey(0.8));
    window->addSubview(badge);
    // The dots stand at x 160, 194 and 228, with alpha 0.3, 0.6 and 0.9. Each path starts at 0, 0
    // because it is in the dot's own space, not the window's.
    for (int i = 0; i < 3; ++i) {
        auto dot = ui::ShapeLayer::layer();
        dot->setFrame({160.0 + 34 * i, 304, 20, 20});
        dot->setPath(gfx::Path::ellipseInRect({0, 0, 20, 20}));
        dot->setFillColor(Color::grey(0.2).withAlpha(0.3 + 0.3 * i));
        window->layer()->addSublayer(dot);
    }
    auto wheel = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    wheel->setCenter({160, 380});
    // Nothing here starts the wheel, so it would be missing from the image if it hid while
    // stopped.
    wheel->setHidesWhenStopped(false);
    window->addSubview(wheel);

    auto footer = label({0, 440, 320, 20}, "320 × 480 points", gfx::Font("Helvetica", 11), Color::grey(0.5));
    footer->setTextAlignment(gfx::TextAlignment::Center);
    window->addSubview(footer);
    return window;
}

} // namespace

// Returns 0 on success or after the help text, 1 when the PNG cannot be written and 2 for a bad
// scale. If several output names are given, the last one counts.
int main(int argc, char** argv)
{
    std::string output = "render-demo.png";
    double scale = 2;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--scale" && i + 1 < argc) {
            char* end = nullptr;
            scale = std::strtod(argv[++i], &end);
            // Text left over after the number, as in "2x", is refused. An empty argument reads as
            // 0 and fails the range. The range is tested in negated form so that NaN, for which
            // both comparisons are false, is refused too.
            if (!end || *end || !(scale > 0 && scale <= 4)) {
                foundation::log("kestrava-render-demo: the scale must be a number above 0 and at most 4");
                return 2;
            }
        } else if (argument == "--help" || argument == "-h") {
            foundation::log("usage: kestrava-render-demo [--scale N] [OUTPUT.png]");
            return 0;
        } else {
            output = argument;
        }
    }
    auto window = demonstrationTree(scale);
    if (!ui::Renderer::writePNG(*window, scale, output)) {
        foundation::log("kestrava-render-demo: cannot write {}", output);
        return 1;
    }
    foundation::log("kestrava-render-demo: wrote {}", output);
    return 0;
}
