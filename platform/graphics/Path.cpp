/*
 * Keeps a path as a flat list of elements and answers geometric questions by walking that list.
 * Every shape is added through moveTo, lineTo, curveTo and closeSubpath, which keep the current
 * point and the start of the subpath in step with the elements. They also ensure that a non-empty
 * list begins with a MoveTo, which contains relies on. Arcs are split into cubic curves by
 * arcSegment, which expects the current point to be at the arc's start already.
 */
#include "platform/graphics/Path.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gfx {

namespace {

// Control-point distance of a cubic Bézier that follows a quarter circle of radius 1.
constexpr double kappa = 0.5522847498307936;

// cos and sin of multiples of a quarter turn come out a hair off 0 and 1; snapped, the
// corners of rounded rectangles land exactly on their edges.
double snapped(double value)
{
    for (double exact : {-1.0, 0.0, 1.0}) {
        // The tolerance is absolute because the inputs are sines and cosines: cos(pi/2) computes
        // to about 6e-17 and becomes exactly 0.
        if (std::fabs(value - exact) < 1e-12)
            return exact;
    }
    return value;
}

double length(Point vector)
{
    return std::hypot(vector.x, vector.y);
}

Point scaledBy(Point vector, double factor)
{
    return {vector.x * factor, vector.y * factor};
}

} // namespace

bool operator==(const Path::Element& a, const Path::Element& b)
{
    if (a.type != b.type)
        return false;
    // Only the slots the type uses are compared: three for a curve, none for a close, one
    // otherwise.
    int count = a.type == Path::ElementType::CurveTo ? 3 : a.type == Path::ElementType::Close ? 0 : 1;
    for (int i = 0; i < count; ++i) {
        if (!(a.points[i] == b.points[i]))
            return false;
    }
    return true;
}

Path Path::rect(const Rect& rect)
{
    Path path;
    path.addRect(rect);
    return path;
}

Path Path::roundedRect(const Rect& rect, double cornerRadius)
{
    Path path;
    path.addRoundedRect(rect, cornerRadius);
    return path;
}

Path Path::ellipseInRect(const Rect& rect)
{
    Path path;
    path.addEllipseInRect(rect);
    return path;
}

void Path::moveTo(Point point)
{
    _elements.push_back({ElementType::MoveTo, {point, {}, {}}});
    // Both points move together, so a later close returns to this point. A move with nothing drawn
    // after it stays in the list and counts in boundingBox.
    _current = point;
    _subpathStart = point;
}

void Path::lineTo(Point point)
{
    // The first point only places the pen, so a single lineTo on an empty path records a MoveTo
    // and no line.
    if (!_current) {
        moveTo(point);
        return;
    }
    _elements.push_back({ElementType::LineTo, {point, {}, {}}});
    _current = point;
}

void Path::curveTo(Point control1, Point control2, Point end)
{
    // The curve then begins at its own first control point.
    if (!_current)
        moveTo(control1);
    _elements.push_back({ElementType::CurveTo, {control1, control2, end}});
    _current = end;
}

void Path::addArcToPoint(Point tangent1, Point tangent2, double radius)
{
    if (!_current) {
        moveTo(tangent1);
        return;
    }
    // With the current point at (0,0), tangent1 (10,0), tangent2 (10,10) and radius 2, the angle
    // is a quarter turn and distance is 2. The arc runs from (8,0) to (10,2) around the centre
    // (8,2).
    Point start = *_current;
    Point toStart = start - tangent1;
    Point toEnd = tangent2 - tangent1;
    double startLength = length(toStart);
    double endLength = length(toEnd);
    double cross = toStart.x * toEnd.y - toStart.y * toEnd.x;
    // The cross product is both lengths times the sine of the angle, so scaling the threshold by
    // the lengths makes the collinearity test independent of size. The zero-length tests also
    // protect the divisions below.
    if (radius <= 0 || startLength == 0 || endLength == 0 || std::fabs(cross) < 1e-12 * startLength * endLength) {
        lineTo(tangent1);
        return;
    }
    Point unitStart = scaledBy(toStart, 1 / startLength);
    Point unitEnd = scaledBy(toEnd, 1 / endLength);
    // Rounding can push the dot product of two unit vectors just past 1, where acos would return
    // NaN.
    double cosine = std::clamp(unitStart.x * unitEnd.x + unitStart.y * unitEnd.y, -1.0, 1.0);
    double angle = std::acos(cosine); // between the two edges at the corner
    double distance = radius / std::tan(angle / 2); // corner to tangent points
    Point arcStart = tangent1 + scaledBy(unitStart, distance);
    Point arcEnd = tangent1 + scaledBy(unitEnd, distance);
    Point bisector = unitStart + unitEnd;
    Point center = tangent1 + scaledBy(bisector, (radius / std::sin(angle / 2)) / length(bisector));

    // This has to come before arcSegment, whose first curve starts wherever the current point is.
    lineTo(arcStart);
    double from = std::atan2(arcStart.y - center.y, arcStart.x - center.x);
    double to = std::atan2(arcEnd.y - center.y, arcEnd.x - center.x);
    // The arc between the tangent points is always the short one.
    double sweep = to - from;
    // Two atan2 results can differ by nearly a whole turn either way. From 3pi/4 to -3pi/4 the
    // difference is -3pi/2, which becomes the short sweep of pi/2.
    if (sweep > std::numbers::pi)
        sweep -= 2 * std::numbers::pi;
    else if (sweep <= -std::numbers::pi)
        sweep += 2 * std::numbers::pi;
    arcSegment(center, radius, from, from + sweep);
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    Point start(center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle));
    if (_current)
        lineTo(start);
    else
        moveTo(start);
    double sweep = endAngle - startAngle;
    // A NaN or infinite sweep can't be turned into a segment count. The line or move to the start
    // has been added by then and stays.
    if (!std::isfinite(sweep))
        return;
    // Going counter to clockwise, a sweep of -pi/2 becomes 3pi/2, and one of 5pi becomes 3pi. The
    // result stays below two turns, and a sweep of exactly one turn is left alone.
    constexpr double fullTurn = 2 * std::numbers::pi;
    // Past a whole turn the arc only goes over itself again: one turn more at most, ending
    // at the end angle, keeps the path small for angles that grew with time.
    if (!clockwise && (sweep < 0 || sweep > fullTurn))
        sweep = std::fmod(sweep, fullTurn) + fullTurn;
    else if (clockwise && (sweep > 0 || sweep < -fullTurn))
        sweep = std::fmod(sweep, fullTurn) - fullTurn;
    arcSegment(center, radius, startAngle, startAngle + sweep);
}

// Cuts the signed sweep into equal pieces of at most about a quarter turn and adds one cubic for
// each.
void Path::arcSegment(Point center, double radius, double from, double to)
{
    double sweep = to - from;
    // The small slack keeps a full turn at four pieces when rounding lifts the quotient just above
    // 4. The minimum of one avoids dividing by zero for an empty sweep.
    int segments = std::max(1, int(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    double step = sweep / segments;
    // For a quarter turn this is about 0.5523 times the radius, the same as kappa. It takes the
    // sign of the step, so the handles also point the right way when angles decrease.
    double handle = 4.0 / 3 * std::tan(step / 4) * radius;
    double angle = from;
    for (int i = 0; i < segments; ++i) {
        double next = angle + step;
        double cos0 = snapped(std::cos(angle)), sin0 = snapped(std::sin(angle));
        double cos1 = snapped(std::cos(next)), sin1 = snapped(std::sin(next));
        Point p0(center.x + radius * cos0, center.y + radius * sin0);
        Point p3(center.x + radius * cos1, center.y + radius * sin1);
        // The tangent at an angle is (-sin, cos); the first handle follows it forwards from p0 and
        // the second goes backwards from p3.
        Point c1(p0.x - handle * sin0, p0.y + handle * cos0);
        Point c2(p3.x + handle * sin1, p3.y - handle * cos1);
        curveTo(c1, c2, p3);
        angle = next;
    }
}

void Path::addRect(const Rect& rect)
{
    // Standardizing first gives the same starting corner and direction whatever the signs of the
    // size, so the winding is the same too.
    Rect r = rect.standardized();
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    closeSubpath();
}

void Path::addRoundedRect(const Rect& rect, double cornerRadius)
{
    Rect r = rect.standardized();
    // Half the shorter side is the limit at which neighbouring corner arcs just meet: a 100 by 20
    // rectangle with radius 50 gets radius 10.
    double radius = std::clamp(cornerRadius, 0.0, std::min(r.width(), r.height()) / 2);
    if (radius <= 0) {
        addRect(r);
        return;
    }
    // Starting one radius past the corner leaves room for the last arc, which ends at this same
    // point.
    moveTo({r.minX() + radius, r.minY()});
    addArcToPoint({r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, radius);
    addArcToPoint({r.maxX(), r.maxY()}, {r.minX(), r.maxY()}, radius);
    addArcToPoint({r.minX(), r.maxY()}, {r.minX(), r.minY()}, radius);
    addArcToPoint({r.minX(), r.minY()}, {r.maxX(), r.minY()}, radius);
    closeSubpath();
}

void Path::addEllipseInRect(const Rect& rect)
{
    Rect r = rect.standardized();
    double rx = r.width() / 2, ry = r.height() / 2;
    double cx = r.midX(), cy = r.midY();
    // Each axis scales the quarter-circle handle by its own radius, which stretches the circle
    // into the ellipse.
    double hx = rx * kappa, hy = ry * kappa;
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + hy}, {cx + hx, cy + ry}, {cx, cy + ry});
    curveTo({cx - hx, cy + ry}, {cx - rx, cy + hy}, {cx - rx, cy});
    curveTo({cx - rx, cy - hy}, {cx - hx, cy - ry}, {cx, cy - ry});
    curveTo({cx + hx, cy - ry}, {cx + rx, cy - hy}, {cx + rx, cy});
    closeSubpath();
}

void Path::addPath(const Path& other, const AffineTransform& transform)
{
    // Replaying the elements through the public methods keeps the current point and subpath start
    // right in the new coordinates. Transforming the control points is enough, as an affine map of
    // a Bézier curve is the curve of its mapped points.
    for (const Element& element : other._elements) {
        switch (element.type) {
        case ElementType::MoveTo:
            moveTo(transform.apply(element.points[0]));
            break;
        case ElementType::LineTo:
            lineTo(transform.apply(element.points[0]));
            break;
        case ElementType::CurveTo:
            curveTo(transform.apply(element.points[0]), transform.apply(element.points[1]),
                transform.apply(element.points[2]));
            break;
        case ElementType::Close:
            closeSubpath();
            break;
        }
    }
}

void Path::closeSubpath()
{
    // Without this check a list could begin with a Close.
    if (!_current)
        return;
    _elements.push_back({ElementType::Close, {}});
    // A line added after closing continues from the subpath's start without a new MoveTo.
    _current = _subpathStart;
}

Rect Path::boundingBox() const
{
    // The null box drops out of the first union; a default box would pull (0,0) into the result.
    Rect box = Rect::null();
    for (const Element& element : _elements) {
        int count = element.type == ElementType::CurveTo ? 3 : element.type == ElementType::Close ? 0 : 1;
        for (int i = 0; i < count; ++i)
            box = box.unionWith(Rect(element.points[i], Size()));
    }
    return box;
}

Path Path::transformed(const AffineTransform& transform) const
{
    Path path;
    path.addPath(*this, transform);
    return path;
}

bool Path::contains(Point point) const
{
    int winding = 0;
    // Counts edges that cross the horizontal ray from the point towards larger x, up as +1 and
    // down as -1. One end of the y range is inclusive and the other exclusive, so a vertex shared
    // by two edges isn't counted twice and horizontal edges count for nothing. For (5,5) in a 10
    // by 10 rectangle at the origin, only the edge at x = 10 counts, giving 1.
    auto crossEdge = [&](Point a, Point b) {
        if (a.y <= point.y) {
            if (b.y > point.y && (b.x - a.x) * (point.y - a.y) - (point.x - a.x) * (b.y - a.y) > 0)
                ++winding;
        } else if (b.y <= point.y && (b.x - a.x) * (point.y - a.y) - (point.x - a.x) * (b.y - a.y) < 0) {
            --winding;
        }
    };
    std::optional<Point> current, start;
    for (const Element& element : _elements) {
        switch (element.type) {
        case ElementType::MoveTo:
            // A subpath left open is closed for this test. After a Close both points are equal,
            // and the zero-length edge adds nothing.
            if (current && start)
                crossEdge(*current, *start);
            current = start = element.points[0];
            break;
        case ElementType::LineTo:
            crossEdge(*current, element.points[0]);
            current = element.points[0];
            break;
        case ElementType::CurveTo: {
            constexpr int steps = 16;
            // The formula needs the curve's start for every step, so current stays put until the
            // loop ends while previous moves along the chords.
            Point previous = *current;
            for (int i = 1; i <= steps; ++i) {
                double t = double(i) / steps, u = 1 - t;
                const Point* p = element.points;
                Point next;
                next.x = u * u * u * current->x + 3 * u * u * t * p[0].x + 3 * u * t * t * p[1].x + t * t * t * p[2].x;
                next.y = u * u * u * current->y + 3 * u * u * t * p[0].y + 3 * u * t * t * p[1].y + t * t * t * p[2].y;
                crossEdge(previous, next);
                previous = next;
            }
            current = element.points[2];
            break;
        }
        case ElementType::Close:
            if (current && start)
                crossEdge(*current, *start);
            current = start;
            break;
        }
    }
    // The last subpath has no following MoveTo to close it, so it is done here.
    if (current && start && !(*current == *start))
        crossEdge(*current, *start);
    return winding != 0;
}

std::string Path::description() const
{
    std::string text;
    for (const Element& element : _elements) {
        const Point* p = element.points;
        switch (element.type) {
        case ElementType::MoveTo:
            text += fmt::format("move {},{}\n", p[0].x, p[0].y);
            break;
        case ElementType::LineTo:
            text += fmt::format("line {},{}\n", p[0].x, p[0].y);
            break;
        case ElementType::CurveTo:
            text += fmt::format("curve {},{} {},{} {},{}\n", p[0].x, p[0].y, p[1].x,
                p[1].y, p[2].x, p[2].y);
            break;
        case ElementType::Close:
            text += "close\n";
            break;
        }
    }
    return text;
}

} // namespace gfx
