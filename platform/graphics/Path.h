#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"

#include <optional>
#include <string>
#include <vector>

namespace gfx {

// A path made of subpaths of straight lines and cubic Bézier curves. Arcs, ellipses and
// rounded corners become curves as they are added, so whoever draws a path sees only
// these three kinds of element.
class Path {
public:
    enum class ElementType { MoveTo, LineTo, CurveTo, Close };
    struct Element {
        ElementType type;
        // MoveTo/LineTo: points[0]; CurveTo: two control points and the end point.
        Point points[3];

        friend bool operator==(const Element& a, const Element& b);
    };

    static Path rect(const Rect& rect);
    static Path roundedRect(const Rect& rect, double cornerRadius);
    static Path ellipseInRect(const Rect& rect);

    void moveTo(Point point);
    // Without a current point these start a subpath, as on phones.
    void lineTo(Point point);
    void curveTo(Point control1, Point control2, Point end);
    // The arc of `radius` tangent to the line from the current point to `tangent1` and to
    // the line from `tangent1` to `tangent2`; a straight line joins the current point to
    // the arc's start. Collinear points or a zero radius give a line to `tangent1`.
    void addArcToPoint(Point tangent1, Point tangent2, double radius);
    // The arc of the circle from `startAngle` to `endAngle` (radians); angles grow from
    // the x axis towards the y axis unless `clockwise`, which goes the other way. A line
    // joins the current point to the arc's start.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addRect(const Rect& rect);
    void addRoundedRect(const Rect& rect, double cornerRadius);
    void addEllipseInRect(const Rect& rect);
    void addPath(const Path& other, const AffineTransform& transform = AffineTransform::identity());
    void closeSubpath();

    bool isEmpty() const { return _elements.empty(); }
    const std::vector<Element>& elements() const { return _elements; }
    std::optional<Point> currentPoint() const { return _current; }
    // The box around every point, control points included; null for an empty path.
    Rect boundingBox() const;
    Path transformed(const AffineTransform& transform) const;
    // Whether the point is inside by the non-zero winding rule (curves flattened).
    bool contains(Point point) const;

    // One element per line, for test failure messages.
    std::string description() const;
    bool operator==(const Path&) const = default;

private:
    void arcSegment(Point center, double radius, double from, double to);

    std::vector<Element> _elements;
    std::optional<Point> _current;
    std::optional<Point> _subpathStart;
};

} // namespace gfx
