#pragma once

#include "platform/graphics/Color.h"

#include <vector>

namespace gfx {

// Colour stops of a gradient. Without locations the colours are spread evenly from 0 to
// 1; with them, each colour sits at its location (extra locations or colours are ignored).
struct Gradient {
    std::vector<Color> colors;
    std::vector<double> locations;

    struct Stop {
        double location;
        Color color;
    };
    // The stops as drawn: in order of location, clamped to 0...1.
    std::vector<Stop> stops() const;
};

// Whether a gradient also covers the area before its start or after its end with its
// first or last colour. Without them nothing is painted beyond the ends.
enum GradientDrawingOptions : unsigned {
    GradientDrawsBeforeStartLocation = 1 << 0,
    GradientDrawsAfterEndLocation = 1 << 1,
};

} // namespace gfx
