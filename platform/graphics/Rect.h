#pragma once

#include "platform/graphics/Point.h"
#include "platform/graphics/Size.h"

#include <string>

namespace gfx {

// An origin and a size. A negative width or height is read as extending the other way,
// so every reading (minX, maxX, width...) works on the standardized rectangle. The null
// rectangle is the result of intersecting rectangles that do not meet; it is empty and
// leaves the other rectangle unchanged in a union.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point origin, Size size) : origin(origin), size(size) {}
    constexpr Rect(double x, double y, double width, double height) : origin(x, y), size(width, height) {}

    static Rect null();
    bool isNull() const;
    // Null, or zero width or height.
    bool isEmpty() const;

    double minX() const;
    double midX() const;
    double maxX() const;
    double minY() const;
    double midY() const;
    double maxY() const;
    double width() const;
    double height() const;
    Point center() const { return {midX(), midY()}; }

    Rect standardized() const;
    // Moves every edge inwards by dx and dy (outwards when negative); null when nothing
    // is left.
    Rect insetBy(double dx, double dy) const;
    Rect offsetBy(double dx, double dy) const;
    Rect unionWith(const Rect& other) const;
    // Null when the rectangles do not meet; touching edges give an empty rectangle.
    Rect intersection(const Rect& other) const;
    bool intersects(const Rect& other) const;
    // The maximum edges are outside, as for pixels.
    bool contains(Point point) const;
    bool contains(const Rect& other) const;
    // The smallest rectangle with whole-number edges that holds this one.
    Rect integral() const;

    bool operator==(const Rect&) const = default;
    std::string description() const;
};

} // namespace gfx
