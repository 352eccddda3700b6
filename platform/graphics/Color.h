#pragma once

#include <string>

namespace gfx {

// A colour as red, green, blue and alpha components from 0 to 1 (device RGB, not
// premultiplied).
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    constexpr Color() = default;
    constexpr Color(double red, double green, double blue, double alpha = 1)
        : red(red), green(green), blue(blue), alpha(alpha)
    {
    }

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // A grey of the given white level, as colorWithWhite:alpha:.
    static constexpr Color grey(double white, double alpha = 1) { return {white, white, white, alpha}; }

    constexpr Color withAlpha(double newAlpha) const { return {red, green, blue, newAlpha}; }
    constexpr bool isClear() const { return alpha <= 0; }

    constexpr bool operator==(const Color&) const = default;
    std::string description() const;
};

} // namespace gfx
