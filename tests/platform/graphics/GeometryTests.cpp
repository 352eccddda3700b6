/*
 * Pins down the arithmetic of the value types for rectangles, transforms, insets and colours.
 * Results that come out exact are compared with EXPECT_EQ, and those that pass through sine and
 * cosine go through the expectNear() helpers. The edge cases matter most to callers: negative
 * sizes, the null rectangle as distinct from an empty one, and transforms without an inverse.
 */
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/EdgeInsets.h"
#include "platform/graphics/Rect.h"
#include "tests/support/GraphicsPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using gfx::AffineTransform;
using gfx::Point;
using gfx::Rect;
using gfx::Size;

namespace {

// Compares the stored origin and size without standardizing them, so two rectangles that cover the
// same area with opposite signs count as different.
void expectNear(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-9) << actual.description();
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-9) << actual.description();
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-9) << actual.description();
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-9) << actual.description();
}

void expectNear(Point actual, Point expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

} // namespace

TEST(Rect, ReadsEdgesOfNegativeSizesFromTheStandardizedRect)
{
    // A width of -4 from x = 10 covers 6 to 10, and a height of -6 from y = 20 covers 14 to 20.
    Rect rect(10, 20, -4, -6);
    EXPECT_EQ(rect.minX(), 6);
    EXPECT_EQ(rect.maxX(), 10);
    EXPECT_EQ(rect.minY(), 14);
    EXPECT_EQ(rect.maxY(), 20);
    EXPECT_EQ(rect.midX(), 8);
    EXPECT_EQ(rect.width(), 4);
    EXPECT_EQ(rect.standardized(), Rect(6, 14, 4, 6));
}

TEST(Rect, InsetsAndOffsets)
{
    EXPECT_EQ(Rect(0, 0, 100, 50).insetBy(10, 5), Rect(10, 5, 80, 40));
    EXPECT_EQ(Rect(0, 0, 100, 50).insetBy(-2, -3), Rect(-2, -3, 104, 56));
    // Taking 6 from both sides of a width of 10 leaves -2, and the result is the null rectangle
    // instead of one with a negative size.
    EXPECT_TRUE(Rect(0, 0, 10, 10).insetBy(6, 0).isNull());
    EXPECT_EQ(Rect(1, 2, 3, 4).offsetBy(10, -2), Rect(11, 0, 3, 4));
    // The order is top, left, bottom, right: the origin moves to (2, 1), and the size is 20 - 2 -
    // 4 by 20 - 1 - 3.
    EXPECT_EQ(gfx::EdgeInsets(1, 2, 3, 4).insetRect(Rect(0, 0, 20, 20)), Rect(2, 1, 14, 16));
}

TEST(Rect, IntersectionAndUnionFollowTheNullRect)
{
    Rect a(0, 0, 10, 10);
    EXPECT_EQ(a.intersection(Rect(5, 5, 10, 10)), Rect(5, 5, 5, 5));
    EXPECT_TRUE(a.intersection(Rect(20, 20, 1, 1)).isNull());
    // Touching edges meet in an empty, not a null, rectangle.
    Rect touching = a.intersection(Rect(10, 0, 5, 5));
    EXPECT_FALSE(touching.isNull());
    EXPECT_TRUE(touching.isEmpty());
    EXPECT_EQ(touching, Rect(10, 0, 0, 5));

    EXPECT_EQ(a.unionWith(Rect(20, -5, 5, 5)), Rect(0, -5, 25, 15));
    // Null is neutral in a union and absorbing in an intersection, so a union can be accumulated
    // starting from null.
    EXPECT_EQ(Rect::null().unionWith(a), a);
    EXPECT_EQ(a.unionWith(Rect::null()), a);
    EXPECT_TRUE(Rect::null().intersection(a).isNull());
    EXPECT_TRUE(Rect::null().isEmpty());
}

TEST(Rect, ContainsExcludesTheMaximumEdges)
{
    Rect rect(0, 0, 10, 10);
    struct Case { Point point; bool inside; };
    // Minimum edges belong to the rectangle and maximum edges do not, so a point on a shared edge
    // belongs to one neighbour.
    const Case cases[] = {
        {{0, 0}, true}, {{9.99, 9.99}, true}, {{10, 5}, false}, {{5, 10}, false}, {{-0.01, 5}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rect.contains(c.point), c.inside) << c.point.x << "," << c.point.y;
    // For rectangles the maximum edges may coincide, unlike for points.
    EXPECT_TRUE(rect.contains(Rect(0, 0, 10, 10)));
    EXPECT_FALSE(rect.contains(Rect(5, 5, 6, 1)));
    EXPECT_FALSE(Rect::null().contains(Point(0, 0)));
}

TEST(Rect, IntegralGrowsToWholeNumbers)
{
    // The edges are rounded outwards, not the size: y runs from 1.2 to 3.3, so it becomes 1 to 4
    // and the height 3.
    EXPECT_EQ(Rect(0.5, 1.2, 10, 2.1).integral(), Rect(0, 1, 11, 3));
    EXPECT_EQ(Rect(-0.5, -0.5, 1, 1).integral(), Rect(-1, -1, 2, 2));
    EXPECT_TRUE(Rect::null().integral().isNull());
}

TEST(AffineTransform, ConcatAppliesTheFirstTransformFirst)
{
    auto scaleThenMove = AffineTransform::makeScale(2, 3).concat(AffineTransform::makeTranslation(10, 0));
    // Scaling first gives (2, 3), then moving gives (12, 3).
    EXPECT_EQ(scaleThenMove.apply(Point(1, 1)), Point(12, 3));
    // translated() puts the translation before the existing transform.
    auto moveThenScale = AffineTransform::makeScale(2, 3).translated(10, 0);
    // Here the point moves to (11, 1) before it is scaled to (22, 3).
    EXPECT_EQ(moveThenScale.apply(Point(1, 1)), Point(22, 3));
    EXPECT_EQ(AffineTransform::identity().scaled(2, 2).apply(Point(3, 4)), Point(6, 8));
}

TEST(AffineTransform, RotatesTheXAxisTowardsTheYAxis)
{
    auto quarter = AffineTransform::makeRotation(std::numbers::pi / 2);
    expectNear(quarter.apply(Point(1, 0)), Point(0, 1));
    // A quarter turn sends (x, y) to (-y, x), and the result is the bounding box of the turned
    // corners: x from -20 to 0, y from 0 to 10.
    expectNear(quarter.apply(Rect(0, 0, 10, 20)), Rect(-20, 0, 20, 10));
    expectNear(AffineTransform::identity().rotated(std::numbers::pi).apply(Point(1, 2)), Point(-1, -2));
}

TEST(AffineTransform, InvertsAndKeepsASingularTransform)
{
    auto transform = AffineTransform::makeRotation(0.3).scaled(2, 0.5).translated(5, -7);
    auto roundTrip = transform.concat(transform.inverted());
    EXPECT_NEAR(roundTrip.a, 1, 1e-12);
    EXPECT_NEAR(roundTrip.b, 0, 1e-12);
    EXPECT_NEAR(roundTrip.c, 0, 1e-12);
    EXPECT_NEAR(roundTrip.d, 1, 1e-12);
    EXPECT_NEAR(roundTrip.tx, 0, 1e-12);
    EXPECT_NEAR(roundTrip.ty, 0, 1e-12);

    auto singular = AffineTransform::makeScale(0, 1);
    EXPECT_FALSE(singular.isInvertible());
    // A singular transform comes back unchanged, so a caller who needs a true inverse has to ask
    // isInvertible() first.
    EXPECT_EQ(singular.inverted(), singular);
}

TEST(AffineTransform, SizesIgnoreTranslation)
{
    auto transform = AffineTransform::makeTranslation(100, 100).scaled(2, -1);
    // A size keeps the sign of the scale, but the rectangle below is standardized: y runs from 100
    // down to 96, so its origin is 96 and its height 4.
    EXPECT_EQ(transform.apply(Size(3, 4)), Size(6, -4));
    EXPECT_EQ(transform.apply(Rect(0, 0, 3, 4)), Rect(100, 96, 6, 4));
}

TEST(Color, NamedColoursAndGreys)
{
    EXPECT_EQ(gfx::Color::white(), gfx::Color(1, 1, 1, 1));
    EXPECT_EQ(gfx::Color::black(), gfx::Color(0, 0, 0, 1));
    EXPECT_TRUE(gfx::Color::clear().isClear());
    EXPECT_EQ(gfx::Color::grey(0.5, 0.25), gfx::Color(0.5, 0.5, 0.5, 0.25));
    EXPECT_EQ(gfx::Color(0.1, 0.2, 0.3).withAlpha(0.5), gfx::Color(0.1, 0.2, 0.3, 0.5));
}
