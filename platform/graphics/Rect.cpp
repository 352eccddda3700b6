/*
 * Rectangle arithmetic that accepts negative sizes and a null rectangle marked by an infinite
 * origin. The edge and size readers sort out the signs, and most other operations build on them
 * instead of the raw fields. Operations that would compute with a null rectangle's infinite origin
 * check for it first.
 */
#include "platform/graphics/Rect.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace gfx {

Rect Rect::null()
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    return Rect(infinity, infinity, 0, 0);
}

bool Rect::isNull() const
{
    // One infinite coordinate of either sign is enough to make a rectangle null.
    return std::isinf(origin.x) || std::isinf(origin.y);
}

bool Rect::isEmpty() const
{
    // A negative size isn't empty, since it still covers an area.
    return isNull() || size.width == 0 || size.height == 0;
}

// With origin 10 and width -4, minX is 6, maxX is 10 and width() is 4; midX gives 8 without any
// sorting.
double Rect::minX() const { return std::min(origin.x, origin.x + size.width); }
double Rect::maxX() const { return std::max(origin.x, origin.x + size.width); }
double Rect::midX() const { return origin.x + size.width / 2; }
double Rect::minY() const { return std::min(origin.y, origin.y + size.height); }
double Rect::maxY() const { return std::max(origin.y, origin.y + size.height); }
double Rect::midY() const { return origin.y + size.height / 2; }
double Rect::width() const { return std::fabs(size.width); }
double Rect::height() const { return std::fabs(size.height); }

Rect Rect::standardized() const
{
    if (isNull())
        return *this;
    return Rect(minX(), minY(), width(), height());
}

Rect Rect::insetBy(double dx, double dy) const
{
    if (isNull())
        return *this;
    Rect result(minX() + dx, minY() + dy, width() - 2 * dx, height() - 2 * dy);
    // A negative size must not escape, as it would read as a rectangle extending the other way. A
    // height of 4 inset by 2 leaves 0, which is empty but not null.
    if (result.size.width < 0 || result.size.height < 0)
        return null();
    return result;
}

Rect Rect::offsetBy(double dx, double dy) const
{
    if (isNull())
        return *this;
    return Rect(origin.x + dx, origin.y + dy, size.width, size.height);
}

Rect Rect::unionWith(const Rect& other) const
{
    // Only null is skipped: a zero-sized rectangle still extends the union, which
    // Path::boundingBox uses to add single points.
    if (isNull())
        return other.standardized();
    if (other.isNull())
        return standardized();
    double x = std::min(minX(), other.minX());
    double y = std::min(minY(), other.minY());
    return Rect(x, y, std::max(maxX(), other.maxX()) - x, std::max(maxY(), other.maxY()) - y);
}

Rect Rect::intersection(const Rect& other) const
{
    if (isNull() || other.isNull())
        return null();
    double x = std::max(minX(), other.minX());
    double y = std::max(minY(), other.minY());
    double right = std::min(maxX(), other.maxX());
    double bottom = std::min(maxY(), other.maxY());
    // The comparison is strict, so ranges 0 to 10 and 10 to 20 meet in a zero-width rectangle, and
    // intersects reports true.
    if (right < x || bottom < y)
        return null();
    return Rect(x, y, right - x, bottom - y);
}

bool Rect::intersects(const Rect& other) const
{
    return !intersection(other).isNull();
}

bool Rect::contains(Point point) const
{
    if (isNull())
        return false;
    return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
}

bool Rect::contains(const Rect& other) const
{
    if (isNull() || other.isNull())
        return false;
    // Shared edges count as inside here, so a rectangle contains itself.
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY()
        && other.maxY() <= maxY();
}

Rect Rect::integral() const
{
    if (isNull())
        return *this;
    // Rounds the edges, not the size: 0.5 to 2.2 becomes 0 to 3.
    double x = std::floor(minX());
    double y = std::floor(minY());
    return Rect(x, y, std::ceil(maxX()) - x, std::ceil(maxY()) - y);
}

std::string Rect::description() const
{
    return fmt::format("{{{{{}, {}}}, {{{}, {}}}}}", origin.x, origin.y, size.width, size.height);
}

} // namespace gfx
