#pragma once

namespace ui {

// The pace of an animation: a cubic Bézier from (0, 0) to (1, 1) through two control
// points, mapping the fraction of time elapsed to the fraction of the change made.
class TimingFunction {
public:
    constexpr TimingFunction(double x1, double y1, double x2, double y2) : _x1(x1), _y1(y1), _x2(x2), _y2(y2) {}

    static constexpr TimingFunction linear() { return {0, 0, 1, 1}; }
    static constexpr TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
    static constexpr TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
    static constexpr TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }

    // The fraction of change at a fraction of time, both from 0 to 1.
    double valueAt(double time) const;

private:
    double _x1, _y1, _x2, _y2;
};

} // namespace ui
