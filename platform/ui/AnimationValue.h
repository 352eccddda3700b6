#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Rect.h"

#include <variant>

namespace ui {

// A value an animation moves between: a number (opacity, scale, angle), a point
// (position), a size, a rectangle (bounds), a colour or a transform.
using AnimationValue = std::variant<double, gfx::Point, gfx::Size, gfx::Rect, gfx::Color, gfx::AffineTransform>;

// The value at `fraction` of the way from `from` to `to` (0 gives `from`, 1 gives `to`;
// other fractions extrapolate). Values of different kinds do not mix: the result is
// `from` before the half-way point and `to` after it.
AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double fraction);

} // namespace ui
