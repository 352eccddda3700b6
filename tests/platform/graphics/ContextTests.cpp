/*
 * Tests drawing at two levels. The RecordingContext tests inspect the list of recorded operations,
 * whose geometry is in device space, so expected numbers include the scale of the context. The
 * CairoContext tests paint into a bitmap through render() and sample single pixels of the
 * resulting image. Points and pixels differ whenever the scale is not 1: drawing calls take
 * points, pixelAt() takes pixels.
 */
#include "platform/graphics/CairoContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/RecordingContext.h"
#include "tests/support/GraphicsPrinting.h"

#include <gtest/gtest.h>

using gfx::AffineTransform;
using gfx::CairoContext;
using gfx::Color;
using gfx::Point;
using gfx::RecordedOperation;
using gfx::RecordingContext;
using gfx::Rect;

namespace {

using Kind = RecordedOperation::Kind;

// Compares channel by channel and prints the whole actual colour when one is off. The default
// tolerance of 0.02 is about five steps of an eight-bit channel, enough for rounding; gradient
// tests pass a wider one.
void expectColor(Color actual, Color expected, double tolerance = 0.02)
{
    EXPECT_NEAR(actual.red, expected.red, tolerance) << actual.description();
    EXPECT_NEAR(actual.green, expected.green, tolerance) << actual.description();
    EXPECT_NEAR(actual.blue, expected.blue, tolerance) << actual.description();
    EXPECT_NEAR(actual.alpha, expected.alpha, tolerance) << actual.description();
}

// Takes the size in points and the scale in pixels per point, so 20 x 20 at scale 2 gives an image
// 40 pixels wide. The draw function runs before render() returns, which lets callers capture
// locals by reference.
std::shared_ptr<gfx::Image> render(double width, double height, double scale, const std::function<void(gfx::Context&)>& draw)
{
    auto context = CairoContext::bitmap({width, height}, scale);
    draw(*context);
    return context->makeImage();
}

} // namespace

TEST(RecordingContext, RecordsPathsInDeviceSpaceAndConsumesThem)
{
    RecordingContext context(AffineTransform::makeScale(2, 2));
    context.saveGState();
    context.translateCTM(10, 5);
    context.setFillColor(Color(1, 0, 0));
    context.addRect(Rect(0, 0, 4, 3));
    context.fillPath();
    // Filling uses up the current path; if it stayed, the next fill would paint the old rectangle
    // again.
    EXPECT_TRUE(context.isPathEmpty());
    context.restoreGState();
    context.fillRect(Rect(1, 1, 1, 1));

    auto fills = context.operations(Kind::Fill);
    ASSERT_EQ(fills.size(), 2u);
    // The translation is applied before the scale of 2: the origin is (10 * 2, 5 * 2) and the size
    // (4 * 2, 3 * 2).
    EXPECT_EQ(fills[0].path.boundingBox(), Rect(20, 10, 8, 6));
    EXPECT_EQ(fills[0].color, Color(1, 0, 0));
    // Restoring brings back the transform and the colour of before the save.
    EXPECT_EQ(fills[1].path.boundingBox(), Rect(2, 2, 2, 2));
    // No colour was set before the save, so this is the default fill colour.
    EXPECT_EQ(fills[1].color, Color::black());
}

TEST(RecordingContext, ClipsAndGradientsKeepTheirGeometry)
{
    // The shape of a panel header: a clip to a rounded outline, then a gradient down its
    // first 40 points, with nothing painted past the ends.
    RecordingContext context(AffineTransform::makeScale(2, 2));
    context.addRoundedRect(Rect(2, 22, 196, 276), 10);
    context.clip();
    // The second list, the stop locations, is left empty; the two colours are then expected at 0
    // and 1.
    gfx::Gradient gradient{{Color::grey(0.6), Color::grey(0.1)}, {}};
    context.drawLinearGradient(gradient, Point(100, 0), Point(100, 40), 0);

    auto clips = context.operations(Kind::Clip);
    ASSERT_EQ(clips.size(), 1u);
    // Rounding the corners does not change the bounding box, so it is the plain rectangle times 2.
    EXPECT_EQ(clips[0].path.boundingBox(), Rect(4, 44, 392, 552));
    auto gradients = context.operations(Kind::LinearGradient);
    ASSERT_EQ(gradients.size(), 1u);
    // The end points go through the transform like a path does: (100, 40) becomes (200, 80).
    EXPECT_EQ(gradients[0].start, Point(200, 0));
    EXPECT_EQ(gradients[0].end, Point(200, 80));
    EXPECT_EQ(gradients[0].options, 0u);
    auto stops = gradients[0].gradient.stops();
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].location, 0);
    EXPECT_EQ(stops[1].location, 1);
}

TEST(RecordingContext, StrokesCarryTheirStyle)
{
    RecordingContext context;
    context.setStrokeColor(Color::grey(0.7));
    context.setLineWidth(0.5);
    context.setLineCap(gfx::LineCap::Round);
    context.setLineJoin(gfx::LineJoin::Round);
    context.setLineDash(0, {2, 1});
    context.strokeLineSegments({{0, 74}, {320, 74}});
    auto strokes = context.operations(Kind::Stroke);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].lineWidth, 0.5);
    EXPECT_EQ(strokes[0].lineCap, gfx::LineCap::Round);
    EXPECT_EQ(strokes[0].lineJoin, gfx::LineJoin::Round);
    EXPECT_EQ(strokes[0].dashLengths, (std::vector<double>{2, 1}));
    // The box is that of the bare path. A horizontal line has height 0 here, whatever its line
    // width.
    EXPECT_EQ(strokes[0].path.boundingBox(), Rect(0, 74, 320, 0));
}

TEST(RecordingContext, DrawsImagesWithCapInsetsInNineParts)
{
    // A 30 x 20 point image at scale 2 with caps of 10 on the left and right and 5 at the
    // top and bottom, stretched to 100 x 40.
    auto image = render(30, 20, 2, [](gfx::Context& c) { c.fillRect(Rect(0, 0, 30, 20)); });
    ASSERT_TRUE(image);
    // The insets are in the order top, left, bottom, right.
    auto resizable = image->resizableImage({5, 10, 5, 10});
    RecordingContext context;
    context.drawImage(*resizable, Rect(0, 0, 100, 40));
    auto parts = context.operations(Kind::Image);
    ASSERT_EQ(parts.size(), 9u);
    // Target rectangles are in points, source rectangles in pixels of the image. The 10 x 5 point
    // corner therefore reads 20 x 10 pixels.
    EXPECT_EQ(parts[0].rect, Rect(0, 0, 10, 5));
    EXPECT_EQ(parts[0].source, Rect(0, 0, 20, 10));
    // The middle takes what the caps leave: 100 - 20 by 40 - 10 points, filled from 60 - 40 by 40
    // - 20 pixels. Indices 0, 4 and 8 are the top left, centre and bottom right parts.
    EXPECT_EQ(parts[4].rect, Rect(10, 5, 80, 30));
    EXPECT_EQ(parts[4].source, Rect(20, 10, 20, 20));
    EXPECT_EQ(parts[8].rect, Rect(90, 35, 10, 5));
    EXPECT_EQ(parts[8].source, Rect(40, 30, 20, 10));
}

TEST(CairoContext, LinearGradientPaintsNothingPastItsEndsUnlessAsked)
{
    gfx::Gradient gradient{{Color(1, 0, 0), Color(0, 0, 1)}, {}};
    auto bounded = render(10, 10, 1, [&](gfx::Context& c) {
        c.drawLinearGradient(gradient, Point(0, 2), Point(0, 8), 0);
    });
    // Rows 0 and 9 lie outside the span from 2 to 8, and with no options set they must stay
    // transparent.
    expectColor(bounded->pixelAt(5, 0), Color::clear());
    expectColor(bounded->pixelAt(5, 9), Color::clear());
    // A pixel shows the colour at its centre. Row 2 has its centre at 2.5, which is (2.5 - 2) / 6
    // = 0.08 of the way to blue; row 7 mirrors it at 0.92.
    expectColor(bounded->pixelAt(5, 2), Color(0.92, 0, 0.08), 0.1);
    expectColor(bounded->pixelAt(5, 7), Color(0.08, 0, 0.92), 0.1);

    auto extended = render(10, 10, 1, [&](gfx::Context& c) {
        c.drawLinearGradient(gradient, Point(0, 2), Point(0, 8),
            gfx::GradientDrawsBeforeStartLocation | gfx::GradientDrawsAfterEndLocation);
    });
    // With both options the end colours continue outwards, so the same two rows are now pure red
    // and pure blue.
    expectColor(extended->pixelAt(5, 0), Color(1, 0, 0));
    expectColor(extended->pixelAt(5, 9), Color(0, 0, 1));
}

TEST(CairoContext, RepeatedGradientsLandWhereEachIsDrawn)
{
    // The same gradient in two clipped places, and another one with the same geometry:
    // each shows its own colours in its own place.
    gfx::Gradient redToBlue{{Color(1, 0, 0), Color(0, 0, 1)}, {}};
    gfx::Gradient greenToBlack{{Color(0, 1, 0), Color(0, 0, 0)}, {}};
    auto image = render(30, 10, 1, [&](gfx::Context& c) {
        // Strips 0 and 1 use the same gradient and strip 2 the other. Drawing them in one context
        // shows whether anything kept from an earlier draw, such as its position or its colours,
        // leaks into a later one.
        for (int i = 0; i < 3; ++i) {
            c.saveGState();
            c.translateCTM(10 * i, 0);
            // A gradient along y has no limit sideways, so without the clip each strip would paint
            // over its neighbours.
            c.clipToRect(Rect(0, 0, 10, 10));
            c.drawLinearGradient(i == 2 ? greenToBlack : redToBlue, Point(0, 0), Point(0, 10),
                gfx::GradientDrawsBeforeStartLocation | gfx::GradientDrawsAfterEndLocation);
            // Drops both the translation and the clip. Otherwise the offsets would add up to 0, 10
            // and 30, and the clips would have no common area left.
            c.restoreGState();
        }
    });
    for (int x : {5, 15}) {
        // Row 0 has its centre at 0.5 of 10 points, so it is 5 percent of the way to the second
        // colour; row 9 is at 95 percent.
        expectColor(image->pixelAt(x, 0), Color(0.95, 0, 0.05), 0.05);
        expectColor(image->pixelAt(x, 9), Color(0.05, 0, 0.95), 0.05);
    }
    expectColor(image->pixelAt(25, 0), Color(0, 0.95, 0), 0.05);
    expectColor(image->pixelAt(25, 9), Color(0, 0.05, 0), 0.05);
}

TEST(CairoContext, ClipLimitsPaintingToThePath)
{
    auto image = render(20, 20, 2, [](gfx::Context& c) {
        c.addEllipseInRect(Rect(0, 0, 20, 20));
        c.clip();
        c.setFillColor(Color(0, 1, 0));
        c.fillRect(Rect(0, 0, 20, 20));
    });
    EXPECT_EQ(image->pixelWidth(), 40);
    expectColor(image->pixelAt(20, 20), Color(0, 1, 0));
    // The samples are in pixels. The circle has its centre at (20, 20) and radius 20, while pixel
    // (1, 1) is about 26 away from the centre and so outside the clip.
    expectColor(image->pixelAt(1, 1), Color::clear());
    expectColor(image->pixelAt(38, 38), Color::clear());
}

TEST(CairoContext, AlphaAndTransparencyLayersCompose)
{
    auto image = render(30, 10, 1, [](gfx::Context& c) {
        c.setFillColor(Color::black());
        c.fillRect(Rect(0, 0, 30, 10));
        // Half-transparent white over black gives mid grey.
        c.saveGState();
        // The alpha scales the opaque white: 0.5 * 1 + 0.5 * 0 over black gives 0.5.
        c.setAlpha(0.5);
        c.setFillColor(Color::white());
        c.fillRect(Rect(0, 0, 10, 10));
        c.restoreGState();
        // Two overlapping opaque squares in a layer of alpha 0.5 composite once: the
        // overlap is no brighter than the rest.
        c.saveGState();
        // Has to be set before the layer begins, since it applies to the layer as a whole when it
        // ends. If it also applied to the squares inside, x = 12 would come out at 0.25.
        c.setAlpha(0.5);
        c.beginTransparencyLayer();
        c.setFillColor(Color::white());
        c.fillRect(Rect(10, 0, 15, 10));
        c.fillRect(Rect(15, 0, 15, 10));
        c.endTransparencyLayer();
        c.restoreGState();
    });
    expectColor(image->pixelAt(5, 5), Color::grey(0.5));
    expectColor(image->pixelAt(12, 5), Color::grey(0.5));
    // This is in the overlap, from x = 15 to 25. Two separate half-transparent fills would give
    // 0.5 + 0.5 * 0.5 = 0.75 here.
    expectColor(image->pixelAt(20, 5), Color::grey(0.5));
}

TEST(CairoContext, ShadowsFallOnTheirOffsetSide)
{
    // An offset of (4, 4) moves the shadow of the square from 10..30 to 14..34 on both axes, with
    // a blur of 2.
    gfx::Shadow shadow{{4, 4}, 2, Color::black().withAlpha(1)};
    auto layered = render(40, 40, 1, [&](gfx::Context& c) {
        c.beginShadowLayer(shadow);
        c.setFillColor(Color::white());
        c.fillRect(Rect(10, 10, 20, 20));
        c.endShadowLayer();
    });
    expectColor(layered->pixelAt(20, 20), Color::white());
    // Pixel (32, 32) is past the square but inside its shadow. Pixel (7, 7) is on the opposite
    // side, out of reach of the blur.
    EXPECT_GT(layered->pixelAt(32, 32).alpha, 0.5);
    EXPECT_LT(layered->pixelAt(7, 7).alpha, 0.05);

    auto ofPath = render(40, 40, 1, [&](gfx::Context& c) {
        c.drawShadowOfPath(gfx::Path::rect(Rect(10, 10, 20, 20)), shadow);
    });
    EXPECT_GT(ofPath->pixelAt(32, 20).alpha, 0.5);
    EXPECT_LT(ofPath->pixelAt(7, 20).alpha, 0.05);
}

TEST(CairoContext, DrawsImagesScaledIntoTheirRectangle)
{
    // One red and one blue pixel, enlarged ten times below, so the colours meet at x = 10. The
    // samples at 2 and 17 keep away from that seam, where scaling may blend the two.
    auto source = render(2, 1, 1, [](gfx::Context& c) {
        c.setFillColor(Color(1, 0, 0));
        c.fillRect(Rect(0, 0, 1, 1));
        c.setFillColor(Color(0, 0, 1));
        c.fillRect(Rect(1, 0, 1, 1));
    });
    auto image = render(20, 10, 1, [&](gfx::Context& c) { c.drawImage(*source, Rect(0, 0, 20, 10)); });
    expectColor(image->pixelAt(2, 5), Color(1, 0, 0), 0.05);
    expectColor(image->pixelAt(17, 5), Color(0, 0, 1), 0.05);
}

TEST(CairoContext, DrawsText)
{
    gfx::TextStyle style;
    style.color = Color::black();
    auto image = render(100, 30, 1, [&](gfx::Context& c) {
        c.drawText("Kestrava", gfx::Font("Helvetica-Bold", 20), Rect(0, 0, 100, 30), style);
    });
    // The bitmap starts out transparent, so alpha alone tells ink from background. Counting pixels
    // avoids any dependence on exact glyph outlines.
    int inked = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 100; ++x)
            inked += image->pixelAt(x, y).alpha > 0.5;
    }
    EXPECT_GT(inked, 100);
}

// A layer scaled to nothing (an animation that grows it from scale 0) draws nothing, and
// everything drawn after it still shows.
TEST(CairoContext, PaintingUnderAFlatTransformLeavesLaterDrawingIntact)
{
    auto picture = render(2, 2, 1, [](gfx::Context& c) { c.fillRect(Rect(0, 0, 2, 2)); });
    gfx::Gradient gradient{{Color::black(), Color::white()}, {}};
    // Each entry takes a different drawing route, since each may need the inverse of the transform
    // in its own way. The names appear in failure messages through SCOPED_TRACE.
    const std::pair<const char*, std::function<void(gfx::Context&)>> operations[] = {
        {"stroke", [](gfx::Context& c) { c.strokeRect(Rect(0, 0, 5, 5)); }},
        {"image", [&](gfx::Context& c) { c.drawImage(*picture, Rect(0, 0, 5, 5)); }},
        {"text", [](gfx::Context& c) { c.drawText("Hi", gfx::Font("Helvetica", 10), Rect(0, 0, 10, 10), {}); }},
        {"linear gradient", [&](gfx::Context& c) { c.drawLinearGradient(gradient, Point(0, 0), Point(0, 5)); }},
        {"radial gradient", [&](gfx::Context& c) { c.drawRadialGradient(gradient, Point(1, 1), 0, Point(1, 1), 3); }},
        {"layer", [](gfx::Context& c) {
             c.beginTransparencyLayer(Rect(0, 0, 5, 5));
             c.fillRect(Rect(0, 0, 5, 5));
             c.endTransparencyLayer();
         }},
        {"shadow layer", [](gfx::Context& c) {
             c.beginShadowLayer(gfx::Shadow{{1, 1}, 2, Color::black()}, Rect(0, 0, 5, 5));
             c.fillRect(Rect(0, 0, 5, 5));
             c.endShadowLayer();
         }},
    };
    for (const auto& entry : operations) {
        SCOPED_TRACE(entry.first);
        const auto& operation = entry.second;
        // Both transforms have determinant 0 and cannot be inverted: the first flattens everything
        // to a point, the second to a line.
        for (const auto& flat : {AffineTransform::makeScale(0, 0), AffineTransform::makeScale(1, 0)}) {
            auto image = render(10, 10, 1, [&](gfx::Context& c) {
                c.saveGState();
                c.concatCTM(flat);
                operation(c);
                // Brings back a usable transform before the red fill, which would otherwise be
                // flattened as well.
                c.restoreGState();
                c.setFillColor(Color(1, 0, 0));
                c.fillRect(Rect(0, 0, 10, 10));
            });
            // Cairo keeps an error once a context has one and ignores later drawing. A singular
            // matrix that reached it would leave this pixel without the red.
            expectColor(image->pixelAt(5, 5), Color(1, 0, 0));
        }
    }
}
