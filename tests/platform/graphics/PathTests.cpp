/*
 * Builds small paths and reads them back through their elements, current point, bounding box and
 * containment test. The arc tests share two helpers: one evaluates a cubic Bézier, the other walks
 * a path and checks that samples of its curves lie at the radius from a given center. That way the
 * tests pin down the shape without fixing the control points. Element counts are compared only
 * where splitting, bounding or degenerating an arc is the point of the test.
 */
#include "platform/graphics/Path.h"
#include "tests/support/GraphicsPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using gfx::Path;
using gfx::Point;
using gfx::Rect;

namespace {

// Points of a cubic Bézier, to check that curves follow their circle.
Point pointOnCurve(Point start, const Path::Element& curve, double t)
{
    // The four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. The element holds
    // two control points and the end, so the start has to come from the caller.
    double u = 1 - t;
    const Point* p = curve.points;
    return {u * u * u * start.x + 3 * u * u * t * p[0].x + 3 * u * t * t * p[1].x + t * t * t * p[2].x,
        u * u * u * start.y + 3 * u * u * t * p[0].y + 3 * u * t * t * p[1].y + t * t * t * p[2].y};
}

void expectOnCircle(const Path& path, Point center, double radius)
{
    // Carries the end of the previous element, because a curve does not store where it begins.
    Point current;
    for (const auto& element : path.elements()) {
        if (element.type == Path::ElementType::CurveTo) {
            // Only inner points are sampled, where a wrong control point shows. The tolerance
            // grows with the radius: 0.01 for a radius of 10.
            for (double t : {0.25, 0.5, 0.75}) {
                Point p = pointOnCurve(current, element, t);
                EXPECT_NEAR(std::hypot(p.x - center.x, p.y - center.y), radius, radius * 1e-3);
            }
            current = element.points[2];
        } else if (element.type != Path::ElementType::Close) {
            // Moves and lines end in their first point. Close is left out because this walk takes
            // no point from it.
            current = element.points[0];
        }
    }
}

} // namespace

TEST(Path, TangentArcRoundsTheCornerBetweenItsTwoLines)
{
    Path path;
    path.moveTo({0, 0});
    path.addArcToPoint({10, 0}, {10, 10}, 4);
    // Stops the test here if elements are missing, since the lines below index into them: a move,
    // a line and at least one curve.
    ASSERT_GE(path.elements().size(), 3u);
    EXPECT_EQ(path.elements()[1].type, Path::ElementType::LineTo);
    // At a right angle the arc touches each line one radius from the corner: 10 − 4 = 6 along the
    // first line, and y = 4 on the second. The center is therefore (6, 4).
    EXPECT_NEAR(path.elements()[1].points[0].x, 6, 1e-9);
    EXPECT_NEAR(path.elements()[1].points[0].y, 0, 1e-9);
    ASSERT_TRUE(path.currentPoint());
    EXPECT_NEAR(path.currentPoint()->x, 10, 1e-9);
    EXPECT_NEAR(path.currentPoint()->y, 4, 1e-9);
    for (size_t i = 2; i < path.elements().size(); ++i)
        EXPECT_EQ(path.elements()[i].type, Path::ElementType::CurveTo);
    expectOnCircle(path, {6, 4}, 4);
}

TEST(Path, TangentArcTurnsEitherWay)
{
    // A corner turning the other way (up, y decreasing) bends the arc the other way.
    Path path;
    path.moveTo({0, 10});
    path.addArcToPoint({10, 10}, {10, 0}, 5);
    // With radius 5 the arc leaves the corner (10, 10) behind and ends at (10, 5), around the
    // center (5, 5).
    EXPECT_NEAR(path.currentPoint()->x, 10, 1e-9);
    EXPECT_NEAR(path.currentPoint()->y, 5, 1e-9);
    expectOnCircle(path, {5, 5}, 5);
}

TEST(Path, TangentArcDegeneratesToALine)
{
    struct Case { Point tangent2; double radius; };
    // Three ways to have no corner to round: the second line runs straight on, the radius is zero,
    // or the second tangent point is the corner itself. Each leaves a plain line to (10, 0).
    const Case cases[] = {{{20, 0}, 5}, {{10, 10}, 0}, {{10, 0}, 5}};
    for (const auto& c : cases) {
        Path path;
        path.moveTo({0, 0});
        path.addArcToPoint({10, 0}, c.tangent2, c.radius);
        ASSERT_EQ(path.elements().size(), 2u);
        EXPECT_EQ(path.elements()[1].type, Path::ElementType::LineTo);
        EXPECT_EQ(path.elements()[1].points[0], Point(10, 0));
    }
}

TEST(Path, ArcsGoTheWayTheyAreAsked)
{
    constexpr double quarter = std::numbers::pi / 2;
    Path shortWay;
    shortWay.addArc({0, 0}, 10, 0, quarter, false);
    EXPECT_EQ(shortWay.elements().size(), 2u); // move + one curve
    EXPECT_NEAR(shortWay.currentPoint()->x, 0, 1e-9);
    EXPECT_NEAR(shortWay.currentPoint()->y, 10, 1e-9);

    Path longWay;
    // Same end angles, other direction: from 0 down through −90° to the quarter is 270°, hence
    // three quarter curves.
    longWay.addArc({0, 0}, 10, 0, quarter, true);
    EXPECT_EQ(longWay.elements().size(), 4u); // move + three quarter curves
    EXPECT_NEAR(longWay.currentPoint()->y, 10, 1e-9);
    expectOnCircle(longWay, {0, 0}, 10);
    // The long way passes through (−10, 0) and (0, −10): its box is the whole circle.
    Rect box = longWay.boundingBox();
    // The quarter arc of the short way would keep its box at x and y of about 0 or more, so a
    // loose bound of −9 is enough to tell the two apart.
    EXPECT_LT(box.minX(), -9);
    EXPECT_LT(box.minY(), -9);
}

// Angles of many turns (an angle that grew with time) go round once more at most, and
// end where they are asked to; angles that are no number add no arc.
TEST(Path, ArcsOfManyTurnsStayBounded)
{
    constexpr double turn = 2 * std::numbers::pi;
    for (bool clockwise : {false, true}) {
        const double direction = clockwise ? -1 : 1;
        Path many;
        // The sign follows the direction, so the sweep really is a billion turns and a quarter
        // that way. Doubles near 6e9 are about 1e-6 apart, which is why the end point is compared
        // within 1e-3 and not 1e-9.
        many.addArc({0, 0}, 10, 0, direction * (1e9 * turn + turn / 4), clockwise);
        EXPECT_LE(many.elements().size(), 10u) << clockwise;
        EXPECT_NEAR(many.currentPoint()->x, 0, 1e-3) << clockwise;
        EXPECT_NEAR(many.currentPoint()->y, direction * 10, 1e-3) << clockwise;
        expectOnCircle(many, {0, 0}, 10);
    }
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        Path path;
        path.moveTo({10, 0});
        path.addArc({0, 0}, 10, 0, bad, false);
        EXPECT_EQ(path.elements().size(), 2u) << bad;
    }
}

TEST(Path, RoundedRectKeepsItsCornersOutside)
{
    Path path = Path::roundedRect(Rect(0, 0, 100, 40), 10);
    EXPECT_EQ(path.boundingBox(), Rect(0, 0, 100, 40));
    EXPECT_TRUE(path.contains({50, 20}));
    EXPECT_TRUE(path.contains({5, 20}));
    // The corner arc is centered at (10, 10); (1, 1) is about 12.7 away from it, beyond the radius
    // of 10, though still within the rectangle. (99, 39) mirrors this at the opposite corner.
    EXPECT_FALSE(path.contains({1, 1}));
    EXPECT_FALSE(path.contains({99, 39}));
    // A radius larger than half the short side becomes a capsule, not a bow tie.
    Path capsule = Path::roundedRect(Rect(0, 0, 100, 40), 50);
    // Half the short side is 20, so a radius of 50 must not push the outline past the rectangle.
    EXPECT_EQ(capsule.boundingBox(), Rect(0, 0, 100, 40));
    EXPECT_TRUE(capsule.contains({50, 20}));
}

TEST(Path, ContainsFollowsTheNonZeroRule)
{
    Path path;
    path.addRect(Rect(0, 0, 10, 10));
    path.addRect(Rect(5, 5, 10, 10));
    // (7, 7) lies in both squares and is wound twice; an even-odd rule would call it outside. (12,
    // 2) is within the common bounding box but in neither square.
    for (Point inside : {Point(2, 2), Point(7, 7), Point(12, 12)})
        EXPECT_TRUE(path.contains(inside)) << inside.x;
    EXPECT_FALSE(path.contains({12, 2}));
}
