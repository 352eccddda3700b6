/*
 * Checks the popover panel's shape, colours, layout and pixels, and the overlay that tells touches
 * outside from touches inside. Most panel tests build a view through one helper, which sets the
 * arrow's side and the aim, and then compare outlines, gradients or frames with tables of worked
 * numbers. Outline corners are matched as points taken from the path, while the drawing test
 * renders a whole panel and samples single pixels. The overlay test counts callbacks over a run of
 * hit tests, so its totals depend on every call made before them.
 */
#include "kit/ZNPopoverView.h"
#include "kit/ZNTouchView.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Touch.h"
#include "tests/support/GraphicsPrinting.h"

#include <gtest/gtest.h>

#include <optional>

using gfx::Color;
using gfx::Point;
using gfx::Rect;

namespace {

// The aim is in the view's own coordinates and may lie outside the frame: {150, -10} is 10 points
// above the top edge.
std::shared_ptr<ZNPopoverView> panel(Rect frame, unsigned arrow, Point aim)
{
    auto view = ZNPopoverView::initWithFrame(frame);
    view->setArrowDirection(arrow);
    view->setRelativeOrigin(aim);
    return view;
}

// Gathers the first point of each path element but skips curves, whose first point is a control
// point and need not lie on the outline.
std::vector<Point> corners(const gfx::Path& path)
{
    std::vector<Point> points;
    for (const auto& element : path.elements()) {
        if (element.type != gfx::Path::ElementType::CurveTo)
            points.push_back(element.points[0]);
    }
    return points;
}

// Compares each axis with a tolerance of 1e-9, since the corners come from floating-point sums and
// need not be equal to the last bit.
bool hasPoint(const gfx::Path& path, Point point)
{
    for (auto p : corners(path)) {
        if (std::abs(p.x - point.x) < 1e-9 && std::abs(p.y - point.y) < 1e-9)
            return true;
    }
    return false;
}

// The arrow's base runs 20 points from 10 before the aim; it is kept off the near corner
// (b + 10) and, on the far side, at W - 20 - 2b, which may overlap the far corner.
TEST(PopoverViewOutline, TheArrowAimsAtTheRelativeOriginWithinItsClamps)
{
    struct Case {
        const char* what;
        unsigned arrow;
        Point aim;
        double width;
        Point base;
        Point tip;
    };
    // With the aim at x 5 the base would start at -5, so it moves to 2 + 10 = 12 and the tip, 10
    // further on, to 22. With the aim at 295 it would start at 285 and is held at 300 - 20 - 4 =
    // 276. Up and down tips stop at the border inset (y 2, or 399 for inset 1), but left and right
    // tips reach the view's edge, x 0 and 300.
    const Case cases[] = {
        {"up, unclamped", ZNPopoverArrowDirectionUp, {150, -10}, 2, {140, 22}, {150, 2}},
        {"up, near the left edge", ZNPopoverArrowDirectionUp, {5, -10}, 2, {12, 22}, {22, 2}},
        {"up, near the right edge", ZNPopoverArrowDirectionUp, {295, -10}, 2, {276, 22}, {286, 2}},
        {"down, near the right edge, inset 1", ZNPopoverArrowDirectionDown, {295, 410}, 1, {278, 379}, {288, 399}},
        {"left, near the top", ZNPopoverArrowDirectionLeft, {-10, 3}, 2, {22, 12}, {0, 22}},
        {"right, near the bottom", ZNPopoverArrowDirectionRight, {310, 399}, 2, {278, 376}, {300, 386}},
    };
    for (const auto& c : cases) {
        auto view = panel({0, 0, 300, 400}, c.arrow, c.aim);
        auto path = view->newContentPathWithBorderWidth(c.width, c.arrow);
        EXPECT_TRUE(hasPoint(path, c.base)) << c.what << "\n" << path.description();
        EXPECT_TRUE(hasPoint(path, c.tip)) << c.what << "\n" << path.description();
        // The middle of the frame must be enclosed too, which matching corners alone would not
        // show.
        EXPECT_TRUE(path.contains({150, 200})) << c.what;
    }
}

// The content is added before the border is switched off, so the change has to reach a view that
// is already hosted. The box is 300 - 2 * 10 by 400 - 2 * 10, and the width of 2 passed in plays
// no part.
TEST(PopoverViewOutline, WithoutABorderItIsInsetTenWhateverTheWidthAndHasNo3DFrame)
{
    auto view = panel({0, 0, 300, 400}, ZNPopoverArrowDirectionNone, {150, 0});
    auto content = std::make_shared<ui::View>();
    view->addContentView(content);
    view->setBorder(false);
    EXPECT_EQ(view->newContentPathWithBorderWidth(2, ZNPopoverArrowDirectionNone).boundingBox(), Rect(10, 10, 280, 380));
    EXPECT_FALSE(view->draw3dBorder());
    EXPECT_TRUE(view->clipsToBounds());
    EXPECT_TRUE(content->clipsToBounds());
    EXPECT_EQ(content->layer()->cornerRadius(), 10);
}

// With no arrow to make room for, the body fills the frame less the border width on each side: 300
// - 4 by 400 - 4. The aim has no effect.
TEST(PopoverViewOutline, ArrowZeroDrawsTheBodyAlone)
{
    auto view = panel({0, 0, 300, 400}, 0, {150, -10});
    EXPECT_EQ(view->newContentPathWithBorderWidth(2, 0).boundingBox(), Rect(2, 2, 296, 396));
}

// Tint 0 is flat white; a tint outside 0 to 4 draws as tint 1.
TEST(PopoverViewGradient, ColoursFollowTheTintAndWhetherTheArrowIsUp)
{
    struct Case {
        int tint;
        unsigned arrow;
        Color top;
        Color bottom;
    };
    // For tint 1 an up arrow lightens only the top, 0.4 to 0.6; for tint 2 it lifts both ends by
    // 0.2. The rows for 7 and -1 repeat the tint 1 colours for their arrow.
    const Case cases[] = {
        {0, ZNPopoverArrowDirectionUp, Color::grey(1), Color::grey(1)},
        {0, ZNPopoverArrowDirectionDown, Color::grey(1), Color::grey(1)},
        {1, ZNPopoverArrowDirectionUp, Color::grey(0.6), Color::grey(0.1)},
        {1, ZNPopoverArrowDirectionLeft, Color::grey(0.4), Color::grey(0.1)},
        {2, ZNPopoverArrowDirectionUp, Color::grey(0.8), Color::grey(0.3)},
        {2, ZNPopoverArrowDirectionDown, Color::grey(0.6), Color::grey(0.1)},
        {3, ZNPopoverArrowDirectionUp, {0.35, 0.72, 0.17}, {0.18, 0.3, 0.03}},
        {4, ZNPopoverArrowDirectionRight, {0.82, 0.45, 0.42}, {0.36, 0, 0.09}},
        {7, ZNPopoverArrowDirectionUp, Color::grey(0.6), Color::grey(0.1)},
        {-1, ZNPopoverArrowDirectionDown, Color::grey(0.4), Color::grey(0.1)},
    };
    for (const auto& c : cases) {
        auto view = panel({0, 0, 300, 400}, c.arrow, {});
        view->setTint(c.tint);
        auto gradient = view->newGradient();
        // Stops the test here if the count is wrong, because the next lines index both colours.
        ASSERT_EQ(gradient.colors.size(), 2u);
        EXPECT_EQ(gradient.colors[0], c.top) << "tint " << c.tint << " arrow " << c.arrow;
        EXPECT_EQ(gradient.colors[1], c.bottom) << "tint " << c.tint << " arrow " << c.arrow;
    }
}

// Title label and hosted view by the arrow's side, with and without a title.
TEST(PopoverViewLayout, TheHostedViewMakesRoomForTheArrowAndTheTitle)
{
    struct Case {
        unsigned arrow;
        Rect label;
        Rect titled;
        Rect untitled;
    };
    // An up arrow takes 20 points, so the label starts at 10 + 20 = 30, the titled view at 30 + 20
    // + 10 = 60, and its height is 400 - 60 - 10 = 330. Side arrows narrow the hosted view to 260
    // but leave the label at 280. ZNPopoverArrowDirectionNone is not the same as 0: it lays out,
    // starting the untitled view at 30, while 0 leaves the label empty and the view's own frame
    // untouched.
    const Case cases[] = {
        {ZNPopoverArrowDirectionUp, {10, 30, 280, 20}, {10, 60, 280, 330}, {10, 30, 280, 360}},
        {ZNPopoverArrowDirectionDown, {10, 10, 280, 20}, {10, 40, 280, 330}, {10, 10, 280, 360}},
        {ZNPopoverArrowDirectionLeft, {10, 10, 280, 20}, {30, 40, 260, 350}, {30, 10, 260, 380}},
        {ZNPopoverArrowDirectionRight, {10, 10, 280, 20}, {10, 40, 260, 350}, {10, 10, 260, 380}},
        {ZNPopoverArrowDirectionNone, {10, 10, 280, 20}, {10, 40, 280, 350}, {10, 30, 280, 360}},
        {0, {}, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        for (bool titled : {true, false}) {
            auto view = panel({0, 0, 300, 400}, c.arrow, {});
            auto content = std::make_shared<ui::View>(Rect(1, 2, 3, 4));
            view->setTitle(titled ? "Share" : "");
            view->addContentView(content);
            // The label's frame is the same with or without a title; only the hosted view moves up
            // when the title is empty.
            EXPECT_EQ(view->titleLabel()->frame(), c.label) << "arrow " << c.arrow;
            EXPECT_EQ(content->frame(), titled ? c.titled : c.untitled) << "arrow " << c.arrow << " titled " << titled;
            EXPECT_EQ(view->titleLabel()->text(), titled ? "Share" : "");
        }
    }
}

// A tint-1 panel with its arrow up: the header gradient from grey 0.6 to 0.1 over 40
// points, then the fill; outside the outline nothing is drawn.
TEST(PopoverViewDrawing, HeaderGradientThenFillInsideTheOutline)
{
    auto view = panel({0, 0, 200, 200}, ZNPopoverArrowDirectionUp, {100, -10});
    // The 3D frame and the shadow are turned off so that the samples see only the outline and its
    // fill; a shadow would add alpha outside the outline.
    view->setDraw3dBorder(false);
    view->layer()->setShadowOpacity(0);
    auto image = ui::Renderer::render(*view, 1);
    ASSERT_TRUE(image);
    // Counted from the view's top, 24 of the 40 points give 0.6 - 0.5 * 24 / 40 = 0.3.
    EXPECT_NEAR(image->pixelAt(100, 24).red, 0.3, 0.03) << "the header, a little below the arrow's base";
    EXPECT_NEAR(image->pixelAt(100, 120).red, 0.1, 0.02) << "the fill";
    EXPECT_LT(image->pixelAt(1, 100).alpha, 0.05) << "outside the inset-2 outline";
    // Row 10 lies between the tip at 2 and the base at 22, and the base spans only x 90 to 110, so
    // x 60 is clear while x 100 is filled.
    EXPECT_LT(image->pixelAt(60, 10).alpha, 0.05) << "beside the arrow";
    EXPECT_GT(image->pixelAt(100, 12).alpha, 0.9) << "inside the arrow";
}

TEST(TouchView, EachTouchHitTestTellsOutsideFromInside)
{
    auto overlay = std::make_shared<ZNTouchView>(Rect(0, 0, 320, 480));
    auto inner = std::make_shared<ui::View>(Rect(100, 100, 50, 50));
    overlay->addSubview(inner);
    int outside = 0, inside = 0;
    overlay->setTouchedOutsideBlock([&] { ++outside; });
    overlay->setTouchedInsideBlock([&] { ++inside; });
    ui::Event touch(foundation::Date(), {});

    EXPECT_EQ(overlay->hitTest({10, 10}, &touch), overlay);
    EXPECT_EQ(overlay->hitTest({10, 10}, &touch), overlay);
    EXPECT_EQ(overlay->hitTest({120, 120}, &touch), inner);
    EXPECT_EQ(overlay->hitTest({400, 10}, &touch), nullptr);
    EXPECT_EQ(overlay->hitTest({10, 10}, nullptr), overlay) << "not a touch";
    // The two touches that return the overlay itself count as outside. The other two, on the inner
    // view and beyond the overlay's bounds, count as inside, so a null result is inside as well.
    // The call without an event counts as neither.
    EXPECT_EQ(outside, 2);
    EXPECT_EQ(inside, 2);

    // With the block emptied, a touch on the inner view must pass without a call, so the count
    // stays at 2.
    overlay->setTouchedInsideBlock({});
    overlay->hitTest({120, 120}, &touch);
    EXPECT_EQ(inside, 2);
}

} // namespace
