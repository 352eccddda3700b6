/*
 * Mixes two animation values by visiting both variants at once: equal kinds are mixed number by
 * number, and unequal kinds switch over half-way.
 */
#include "platform/ui/AnimationValue.h"

namespace ui {

namespace {

double mix(double a, double b, double t)
{
    // The fraction is not clamped: from 10 to 20 at 1.5 gives 25.
    return a + (b - a) * t;
}

struct Interpolator {
    double t;
    AnimationValue operator()(double a, double b) const { return mix(a, b, t); }
    AnimationValue operator()(gfx::Point a, gfx::Point b) const { return gfx::Point(mix(a.x, b.x, t), mix(a.y, b.y, t)); }
    AnimationValue operator()(gfx::Size a, gfx::Size b) const
    {
        return gfx::Size(mix(a.width, b.width, t), mix(a.height, b.height, t));
    }
    AnimationValue operator()(const gfx::Rect& a, const gfx::Rect& b) const
    {
        return gfx::Rect(mix(a.origin.x, b.origin.x, t), mix(a.origin.y, b.origin.y, t),
            mix(a.size.width, b.size.width, t), mix(a.size.height, b.size.height, t));
    }
    AnimationValue operator()(gfx::Color a, gfx::Color b) const
    {
        return gfx::Color(mix(a.red, b.red, t), mix(a.green, b.green, t), mix(a.blue, b.blue, t), mix(a.alpha, b.alpha, t));
    }
    AnimationValue operator()(const gfx::AffineTransform& a, const gfx::AffineTransform& b) const
    {
        // Entries are mixed one by one, not as an angle: half-way from the identity to a half
        // turn, a and d are both 0.
        return gfx::AffineTransform(mix(a.a, b.a, t), mix(a.b, b.b, t), mix(a.c, b.c, t), mix(a.d, b.d, t),
            mix(a.tx, b.tx, t), mix(a.ty, b.ty, t));
    }
    // std::visit needs a call for every pair of kinds. The overloads above win for equal kinds, so
    // only unequal pairs land here.
    template <typename A, typename B>
    AnimationValue operator()(const A& a, const B& b) const
    {
        if (t < 0.5)
            return a;
        return b;
    }
};

} // namespace

AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double fraction)
{
    return std::visit(Interpolator{fraction}, from, to);
}

} // namespace ui
