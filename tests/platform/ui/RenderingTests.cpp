/*
 * Checks that the renderer turns a tree of layers into the right drawing operations and pixels.
 * Some tests draw into a recording context and inspect the clips, fills and gradients it lists;
 * the rest render to an image and sample single pixels. Sample points are chosen so that the
 * likely wrong result has a clearly different colour there.
 */
#include "platform/graphics/CairoContext.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/View.h"
#include "tests/support/GraphicsPrinting.h"
#include "tests/support/ManualClockFixture.h"

#include <gtest/gtest.h>

using gfx::Color;
using gfx::Point;
using gfx::RecordedOperation;
using gfx::Rect;
using ui::View;

namespace {

using Kind = RecordedOperation::Kind;

// Channels run from 0 to 1, so the default tolerance is about five steps of an 8-bit channel, room
// for rounding but not for a wrong blend.
void expectColor(Color actual, Color expected, double tolerance = 0.02)
{
    EXPECT_NEAR(actual.red, expected.red, tolerance) << actual.description();
    EXPECT_NEAR(actual.green, expected.green, tolerance) << actual.description();
    EXPECT_NEAR(actual.blue, expected.blue, tolerance) << actual.description();
    EXPECT_NEAR(actual.alpha, expected.alpha, tolerance) << actual.description();
}

std::shared_ptr<View> coloredView(Rect frame, Color color)
{
    auto view = std::make_shared<View>(frame);
    view->setBackgroundColor(color);
    return view;
}

// A picture of four coloured quadrants, 20 x 10 pixels at scale 1.
std::shared_ptr<gfx::Image> quadrants()
{
    auto context = gfx::CairoContext::bitmap({20, 10}, 1);
    const Color colors[] = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1), Color(1, 1, 0)};
    // The remainder picks the column and the quotient the row: 0 is red at the top left, 1 green
    // beside it, 2 blue below, and 3 yellow at (10, 5).
    for (int i = 0; i < 4; ++i) {
        context->setFillColor(colors[i]);
        context->fillRect(Rect((i % 2) * 10, (i / 2) * 5, 10, 5));
    }
    return context->makeImage();
}

// The clock stands still unless a test advances it, which only the animation test does.
class Rendering : public testing_support::ManualClockFixture {};

} // namespace

TEST_F(Rendering, GradientLayerFillsItsBoundsAlongItsPoints)
{
    // A section header: a gradient layer of 300 x 20 at the top of its view.
    auto header = std::make_shared<View>(Rect(0, 0, 300, 20));
    auto gradient = ui::GradientLayer::layer();
    // Set before the frame, because a layer's position is derived from its frame and anchor point;
    // changing the anchor afterwards would move the layer.
    gradient->setAnchorPoint({0, 0});
    gradient->setFrame({0, 0, 300, 20});
    gradient->setColors({Color(0.3, 0.3, 0.3, 0.5), Color(0.3, 0.3, 0.3, 0.5), Color(0.3, 0.3, 0.3, 0.5)});
    gradient->setLocations({0, 0.6, 1.0});
    header->layer()->addSublayer(gradient);

    // Operations are recorded after the transform, so the numbers below are doubled. The gradient
    // runs down the middle of 300 x 20, from (150, 0) to (150, 20), recorded as (300, 0) and (300,
    // 40).
    gfx::RecordingContext context(gfx::AffineTransform::makeScale(2, 2));
    ui::Renderer::drawLayer(*header->layer(), context);
    auto gradients = context.operations(Kind::LinearGradient);
    ASSERT_EQ(gradients.size(), 1u);
    EXPECT_EQ(gradients[0].start, Point(300, 0));
    EXPECT_EQ(gradients[0].end, Point(300, 40));
    EXPECT_EQ(gradients[0].gradient.locations, (std::vector<double>{0, 0.6, 1.0}));
    auto clips = context.operations(Kind::Clip);
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(clips.back().path.boundingBox(), Rect(0, 0, 600, 40));

    // Resized, the next pass draws it at its new size.
    gradient->setFrame({0, 0, 320, 24});
    // Without this, index 0 below would still be the first pass's gradient. The new end is (160,
    // 24) doubled.
    context.clear();
    ui::Renderer::drawLayer(*header->layer(), context);
    EXPECT_EQ(context.operations(Kind::LinearGradient)[0].end, Point(320, 48));
}

TEST_F(Rendering, MaskingToRoundedBoundsClipsTheSubtree)
{
    auto card = std::make_shared<View>(Rect(10, 10, 100, 60));
    card->layer()->setCornerRadius(10);
    card->setClipsToBounds(true);
    card->addSubview(coloredView({0, 0, 100, 60}, Color(1, 0, 0)));
    gfx::RecordingContext context;
    ui::Renderer::drawLayer(*card->layer(), context);
    auto clips = context.operations(Kind::Clip);
    ASSERT_FALSE(clips.empty());
    const auto& rounded = clips.front().path;
    // The card's frame starts at (10, 10) but the clip starts at zero: the layer handed to the
    // renderer is drawn in its own coordinates.
    EXPECT_EQ(rounded.boundingBox(), Rect(0, 0, 100, 60));
    // The corner's arc has its centre at (10, 10) and radius 10. The point (1, 1) is about 12.7
    // away and so outside, while (10, 1) lies where the straight top edge begins.
    EXPECT_FALSE(rounded.contains({1, 1}));
    EXPECT_TRUE(rounded.contains({10, 1}));
    // The subview's fill comes after the clip.
    auto fills = context.operations(Kind::Fill);
    // The card has no background of its own, so the single fill is the subview's.
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, Color(1, 0, 0));
}

TEST_F(Rendering, RoundedCornerClipsPixels)
{
    auto root = coloredView({0, 0, 40, 40}, Color::white());
    auto card = coloredView({0, 0, 40, 40}, Color(0, 0, 1));
    card->layer()->setCornerRadius(12);
    card->setClipsToBounds(true);
    card->addSubview(coloredView({0, 0, 40, 40}, Color(1, 0, 0)));
    root->addSubview(card);
    auto image = ui::Renderer::render(*root, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 80);
    // At scale 2 the radius is 24 pixels. The middle of this pixel is about 31.8 from the arc's
    // centre at (24, 24), so both the card's blue and its child's red must be cut away to leave
    // the root's white.
    expectColor(image->pixelAt(1, 1), Color::white());
    expectColor(image->pixelAt(78, 78), Color::white());
    expectColor(image->pixelAt(40, 40), Color(1, 0, 0));
    expectColor(image->pixelAt(40, 1), Color(1, 0, 0));
}

TEST_F(Rendering, ShadowFallsOutsideTheLayer)
{
    auto root = coloredView({0, 0, 60, 60}, Color::white());
    auto box = coloredView({20, 20, 20, 20}, Color(0, 0, 1));
    box->layer()->setShadowOpacity(1);
    box->layer()->setShadowRadius(2);
    // The box covers y 20 to 40, so its shadow covers 26 to 46 before blurring. Row 43 lies 3
    // inside the shadow; row 17 is 9 above its top, beyond the reach of a radius of 2.
    box->layer()->setShadowOffset({0, 6});
    root->addSubview(box);
    auto image = ui::Renderer::render(*root, 1);
    expectColor(image->pixelAt(30, 30), Color(0, 0, 1));
    // Below the box, where the offset throws it, the shadow darkens the white.
    EXPECT_LT(image->pixelAt(30, 43).red, 0.6);
    // Above it, nothing.
    expectColor(image->pixelAt(30, 17), Color::white());

    // Masking to the bounds cuts the shadow off, as on phones.
    box->setClipsToBounds(true);
    auto masked = ui::Renderer::render(*root, 1);
    expectColor(masked->pixelAt(30, 43), Color::white());

    // A shadow path gives the shadow its shape without looking at the content.
    box->setClipsToBounds(false);
    // With no background the box has no content to cast a shadow, so the darkening below can come
    // only from the path.
    box->setBackgroundColor(std::nullopt);
    box->layer()->setShadowPath(gfx::Path::rect({0, 0, 20, 20}));
    auto fromPath = ui::Renderer::render(*root, 1);
    EXPECT_LT(fromPath->pixelAt(30, 43).red, 0.6);
}

TEST_F(Rendering, AlphaComposesThroughTheTree)
{
    auto root = coloredView({0, 0, 30, 10}, Color::black());
    // Half-transparent white over black.
    auto half = coloredView({0, 0, 10, 10}, Color::white());
    half->setAlpha(0.5);
    // A half-transparent group of two overlapping opaque views composites as one.
    auto group = std::make_shared<View>(Rect(10, 0, 20, 10));
    group->setAlpha(0.5);
    group->addSubview(coloredView({0, 0, 15, 10}, Color::white()));
    // The two children overlap from x 15 to 25 in the root. Blended one by one at half alpha, the
    // overlap would reach 0.75; as a group it stays at 0.5, which the sample at x 17 checks.
    group->addSubview(coloredView({5, 0, 15, 10}, Color::white()));
    // A colour's own alpha multiplies with the view's: a quarter of white over the grey.
    auto faint = coloredView({0, 0, 5, 5}, Color::white().withAlpha(0.5));
    faint->setAlpha(0.5);
    // The order matters: faint is added last so that it lies over the grey that half leaves. Its
    // 0.5 x 0.5 = 0.25 of white gives 0.5 + 0.25 x 0.5 = 0.625.
    root->addSubview(half);
    root->addSubview(group);
    root->addSubview(faint);
    auto image = ui::Renderer::render(*root, 1);
    expectColor(image->pixelAt(7, 7), Color::grey(0.5));
    expectColor(image->pixelAt(12, 5), Color::grey(0.5));
    expectColor(image->pixelAt(17, 5), Color::grey(0.5));
    expectColor(image->pixelAt(2, 2), Color::grey(0.5 + 0.25 * 0.5), 0.03);
}

TEST_F(Rendering, ShownValuesOfRunningAnimationsAreDrawn)
{
    auto root = coloredView({0, 0, 20, 10}, Color::black());
    auto dot = coloredView({0, 0, 10, 10}, Color::white());
    root->addSubview(dot);
    // The dot's own centre becomes 15 at once, while the shown one moves from 5 and stands at 10
    // after half a second. Drawing the set value would cover 10 to 20, turning pixel 7 black and
    // pixel 17 white.
    View::animateWithDuration(1, 0, ui::ViewAnimationOptionCurveLinear, [&] { dot->setCenter({15, 5}); }, nullptr);
    advance(0.5);
    auto image = ui::Renderer::render(*root, 1);
    // Half-way: the dot covers 5...15.
    expectColor(image->pixelAt(3, 5), Color::black());
    expectColor(image->pixelAt(7, 5), Color::white());
    expectColor(image->pixelAt(13, 5), Color::white());
    expectColor(image->pixelAt(17, 5), Color::black());
}

TEST_F(Rendering, ImagesLandWhereTheirContentModePutsThem)
{
    auto image = quadrants();
    struct Case {
        ui::ContentMode mode;
        Point redPixel;   // inside the picture's top-left quadrant
        Point emptyPixel; // outside the picture
    };
    // A 40 x 40 view: fit gives 40 x 20 centred (y 10...30); centre keeps 20 x 10 in the
    // middle (10...30, 15...25); top-left keeps it in the corner.
    const Case cases[] = {
        {ui::ContentMode::ScaleAspectFit, {2, 12}, {20, 5}},
        {ui::ContentMode::Center, {12, 16}, {5, 5}},
        {ui::ContentMode::TopLeft, {1, 1}, {30, 30}},
        {ui::ContentMode::BottomRight, {22, 31}, {5, 5}},
    };
    // A new root for each mode, so nothing of the previous picture is left. For BottomRight the
    // picture covers 20 to 40 by 30 to 40, which puts (22, 31) in its red quadrant.
    for (const auto& c : cases) {
        auto root = coloredView({0, 0, 40, 40}, Color::white());
        auto imageView = std::make_shared<ui::ImageView>(Rect(0, 0, 40, 40));
        imageView->setImage(image);
        imageView->setContentMode(c.mode);
        root->addSubview(imageView);
        auto picture = ui::Renderer::render(*root, 1);
        expectColor(picture->pixelAt(int(c.redPixel.x), int(c.redPixel.y)), Color(1, 0, 0), 0.05);
        expectColor(picture->pixelAt(int(c.emptyPixel.x), int(c.emptyPixel.y)), Color::white(), 0.05);
    }
    // Aspect fill covers the view and overflows it unless it clips.
    auto root = coloredView({0, 0, 60, 40}, Color::white());
    // Filling 20 x 20 doubles the 20 x 10 picture to 40 x 20, centred over x 10 to 50. Red then
    // covers x 10 to 30, so (12, 12) lies in the overflow and (22, 12) inside the view.
    auto filled = std::make_shared<ui::ImageView>(Rect(20, 10, 20, 20));
    filled->setImage(image);
    filled->setContentMode(ui::ContentMode::ScaleAspectFill);
    root->addSubview(filled);
    auto overflowing = ui::Renderer::render(*root, 1);
    expectColor(overflowing->pixelAt(12, 12), Color(1, 0, 0), 0.05);
    filled->setClipsToBounds(true);
    auto clipped = ui::Renderer::render(*root, 1);
    expectColor(clipped->pixelAt(12, 12), Color::white(), 0.05);
    expectColor(clipped->pixelAt(22, 12), Color(1, 0, 0), 0.05);
}

TEST_F(Rendering, BordersAndShapesAndDrawRect)
{
    struct Cross : View {
        using View::View;
        void drawRect(gfx::Context& context, const Rect& rect) override
        {
            context.setStrokeColor(Color(0, 1, 0));
            context.setLineWidth(2);
            // The line runs along y 10 and is 2 thick, so it covers rows 9 and 10. It aims for x
            // 70, and the white pixel at (25, 10) shows that it stopped at the view's edge.
            context.moveTo({rect.minX(), rect.midY()});
            context.lineTo({rect.maxX() + 50, rect.midY()}); // cut at the bounds
            context.strokePath();
        }
    };
    auto root = coloredView({0, 0, 40, 40}, Color::white());
    auto cross = std::make_shared<Cross>(Rect(0, 0, 20, 20));
    cross->setBackgroundColor(std::nullopt);
    cross->layer()->setBorderWidth(1);
    cross->layer()->setBorderColor(Color(1, 0, 0));
    auto shape = ui::ShapeLayer::layer();
    shape->setFrame({20, 20, 10, 10});
    // The ellipse is centred on (30, 30) in the root, the corner of the layer's frame, so the
    // pixel there is blue only if the shape may draw past its layer.
    shape->setPath(gfx::Path::ellipseInRect({0, 0, 20, 20})); // beyond its bounds: not cut
    shape->setFillColor(Color(0, 0, 1));
    root->addSubview(cross);
    root->layer()->addSublayer(shape);
    auto image = ui::Renderer::render(*root, 1);
    expectColor(image->pixelAt(10, 10), Color(0, 1, 0));
    expectColor(image->pixelAt(25, 10), Color::white());
    expectColor(image->pixelAt(0, 5), Color(1, 0, 0));
    expectColor(image->pixelAt(30, 30), Color(0, 0, 1));
}

TEST_F(Rendering, WritesPNGs)
{
    auto view = coloredView({0, 0, 8, 4}, Color(1, 0, 0));
    auto image = ui::Renderer::render(*view, 2);
    ASSERT_TRUE(image);
    // The scale is passed again for decoding: 16 x 8 pixels at 2 give back 8 x 4 points, and (15,
    // 7) is the last pixel.
    auto decoded = gfx::Image::fromData(image->pngData(), 2);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), gfx::Size(8, 4));
    expectColor(decoded->pixelAt(15, 7), Color(1, 0, 0));
    // A view without an area yields no image instead of an empty one.
    EXPECT_FALSE(ui::Renderer::render(*std::make_shared<View>(Rect()), 2));
}
