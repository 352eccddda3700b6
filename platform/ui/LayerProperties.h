#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Rect.h"
#include "platform/ui/AnimationValue.h"

#include <optional>
#include <string_view>

namespace ui {

// The animatable properties of a layer: the model values a program sets, or the
// presentation values that running animations show at a moment.
//
// Key paths: "opacity", "position" (and ".x", ".y"), "bounds" (and ".size"),
// "transform", "transform.scale" (uniform; setting it keeps rotation and translation),
// "transform.rotation" (also ".z"; radians, setting it keeps scale and translation),
// "backgroundColor".
struct LayerProperties {
    gfx::Rect bounds;
    gfx::Point position;
    gfx::Point anchorPoint{0.5, 0.5};
    gfx::AffineTransform transform;
    double opacity = 1;
    std::optional<gfx::Color> backgroundColor;

    std::optional<AnimationValue> value(std::string_view keyPath) const;
    // False for an unknown key path or a value of the wrong kind.
    bool setValue(std::string_view keyPath, const AnimationValue& value);

    // The frame in the superlayer: the bounds moved to the position about the anchor and
    // transformed (the box around the transformed bounds).
    gfx::Rect frame() const;
    // Maps the layer's bounds coordinates to its superlayer's.
    gfx::AffineTransform transformToSuperlayer() const;
};

} // namespace ui
