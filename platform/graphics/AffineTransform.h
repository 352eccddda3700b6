#pragma once

#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"

namespace gfx {

// A 2D affine transform with the layout and order phones use: a point (x, y)
// maps to (a·x + c·y + tx, b·x + d·y + ty), and t1.concat(t2) applies t1 first, then t2.
struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(double a, double b, double c, double d, double tx, double ty)
        : a(a), b(b), c(c), d(d), tx(tx), ty(ty)
    {
    }

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform makeTranslation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
    static constexpr AffineTransform makeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Positive angles (radians) turn the x axis towards the y axis.
    static AffineTransform makeRotation(double angle);

    bool isIdentity() const { return *this == identity(); }

    AffineTransform concat(const AffineTransform& then) const;
    // These apply the new operation before this transform, as phones'
    // translate/scale/rotate of an existing transform.
    AffineTransform translated(double tx, double ty) const;
    AffineTransform scaled(double sx, double sy) const;
    AffineTransform rotated(double angle) const;

    bool isInvertible() const;
    // The inverse; a transform that cannot be inverted comes back unchanged.
    AffineTransform inverted() const;

    Point apply(Point point) const;
    // Sizes are vectors: the translation does not apply.
    Size apply(Size size) const;
    // The smallest rectangle that holds the transformed corners.
    Rect apply(const Rect& rect) const;

    bool operator==(const AffineTransform&) const = default;
};

} // namespace gfx
