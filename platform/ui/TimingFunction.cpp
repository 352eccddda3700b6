/*
 * Evaluates an animation's pace curve. Both coordinates of the curve depend on a hidden parameter
 * t, so valueAt first solves x(t) = time and then returns y(t).
 */
#include "platform/ui/TimingFunction.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// One coordinate of the cubic at parameter t. The end points are 0 and 1, so the first term
// vanishes and the last has the factor 1. With p1 = 0, p2 = 1 and t = 0.5 it gives 0 + 0.375 +
// 0.125 = 0.5.
double bezier(double p1, double p2, double t)
{
    double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

// The derivative of bezier with respect to t, which Newton's method divides by.
double bezierSlope(double p1, double p2, double t)
{
    double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

} // namespace

double TimingFunction::valueAt(double time) const
{
    double x = std::clamp(time, 0.0, 1.0);
    // With both control points on the diagonal the curve is the line y = x, so there is nothing to
    // solve.
    if (_x1 == _y1 && _x2 == _y2)
        return x;
    // Finds the curve parameter whose x is the time: Newton's method, then bisection
    // where the slope is too flat.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        double error = bezier(_x1, _x2, t) - x;
        if (std::fabs(error) < 1e-9)
            return bezier(_y1, _y2, t);
        double slope = bezierSlope(_x1, _x2, t);
        if (std::fabs(slope) < 1e-6)
            break;
        // A step from a flat stretch can overshoot; the clamp keeps t on the part of the curve
        // between the end points.
        t = std::clamp(t - error / slope, 0.0, 1.0);
    }
    double low = 0, high = 1;
    t = x;
    // Relies on x growing with t, which holds when _x1 and _x2 lie between 0 and 1. The first
    // guess is x itself, and from then on the middle of the remaining interval.
    for (int i = 0; i < 60; ++i) {
        double value = bezier(_x1, _x2, t);
        if (std::fabs(value - x) < 1e-9)
            break;
        if (value < x)
            low = t;
        else
            high = t;
        t = (low + high) / 2;
    }
    return bezier(_y1, _y2, t);
}

} // namespace ui
