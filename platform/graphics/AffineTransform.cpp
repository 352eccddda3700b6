/*
 * Composes, inverts and applies 2D affine transforms. All composition goes through concat, and the
 * methods that add a translation, scale or rotation put the new operation on its left side.
 * Inversion depends on the determinant test, and rectangles are mapped corner by corner through
 * the point version of apply.
 */
#include "platform/graphics/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace gfx {

AffineTransform AffineTransform::makeRotation(double angle)
{
    double cosine = std::cos(angle);
    double sine = std::sin(angle);
    return {cosine, sine, -sine, cosine, 0, 0};
}

AffineTransform AffineTransform::concat(const AffineTransform& then) const
{
    return {
        a * then.a + b * then.c,
        a * then.b + b * then.d,
        c * then.a + d * then.c,
        c * then.b + d * then.d,
        tx * then.a + ty * then.c + then.tx,
        tx * then.b + ty * then.d + then.ty,
    };
}

// With a scale of 2 as this transform, translated(10, 0) gives tx = 10 * 2 = 20: the distance is
// measured in the units before scaling.
AffineTransform AffineTransform::translated(double dx, double dy) const
{
    return makeTranslation(dx, dy).concat(*this);
}

AffineTransform AffineTransform::scaled(double sx, double sy) const
{
    return makeScale(sx, sy).concat(*this);
}

AffineTransform AffineTransform::rotated(double angle) const
{
    return makeRotation(angle).concat(*this);
}

bool AffineTransform::isInvertible() const
{
    double determinant = a * d - b * c;
    // NaN differs from 0, so it is the isfinite test that rejects it.
    return determinant != 0 && std::isfinite(determinant);
}

AffineTransform AffineTransform::inverted() const
{
    if (!isInvertible())
        return *this;
    double determinant = a * d - b * c;
    double ia = d / determinant;
    double ib = -b / determinant;
    double ic = -c / determinant;
    double id = a / determinant;
    // The translation is undone after the inverse linear part: scale 2 with tx 10 inverts to scale
    // 0.5 with tx -5.
    return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

Point AffineTransform::apply(Point point) const
{
    return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty};
}

Size AffineTransform::apply(Size size) const
{
    return {a * size.width + c * size.height, b * size.width + d * size.height};
}

Rect AffineTransform::apply(const Rect& rect) const
{
    if (rect.isNull())
        return rect;
    // A rotation can make any corner the extreme one, so two opposite corners would not do.
    const Point corners[] = {
        apply(Point(rect.minX(), rect.minY())),
        apply(Point(rect.maxX(), rect.minY())),
        apply(Point(rect.minX(), rect.maxY())),
        apply(Point(rect.maxX(), rect.maxY())),
    };
    double left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const Point& corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    return Rect(left, top, right - left, bottom - top);
}

} // namespace gfx
