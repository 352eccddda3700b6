/*
 * Lets GoogleTest print geometry and colour values; the functions are inline so that several
 * source files of one program can include the header.
 */
#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/EdgeInsets.h"
#include "platform/graphics/Rect.h"

#include <ostream>

// Readable values in test failure messages; found by GoogleTest through the namespace.
namespace gfx {

inline void PrintTo(const Point& point, std::ostream* out)
{
    *out << "{" << point.x << ", " << point.y << "}";
}

inline void PrintTo(const Size& size, std::ostream* out)
{
    *out << "{" << size.width << ", " << size.height << "}";
}

inline void PrintTo(const Rect& rect, std::ostream* out)
{
    *out << rect.description();
}

// The order is top, left, bottom, right, so a printed {1, 2, 3, 4} has 2 as its left inset.
inline void PrintTo(const EdgeInsets& insets, std::ostream* out)
{
    *out << "{" << insets.top << ", " << insets.left << ", " << insets.bottom << ", " << insets.right << "}";
}

inline void PrintTo(const Color& color, std::ostream* out)
{
    *out << color.description();
}

} // namespace gfx
