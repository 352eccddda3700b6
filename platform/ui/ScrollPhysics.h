#pragma once

#include <memory>

namespace ui {

// The motion of one axis of a scroll view after the finger lifts (or after a programmatic
// animated scroll), as a function of the seconds since it started, so that the position
// depends only on the run loop's clock and not on how often a timer happened to fire.
class AxisMotion {
public:
    virtual ~AxisMotion() = default;
    virtual double positionAt(double seconds) const = 0;
    virtual bool isFinishedAt(double seconds) const = 0;
};

// The rules of a scroll view's movement: rubber banding past the edges, deceleration with a
// bounce at an edge, and the snap to a page.
namespace ScrollPhysics {

// Per millisecond, as phones' normal and fast deceleration rates.
inline constexpr double normalDecelerationRate = 0.998;
inline constexpr double fastDecelerationRate = 0.99;
// Speeds below this (points per second) come to rest.
inline constexpr double restingSpeed = 5;
// Snaps to a page, back from a pull past an edge, and animated offset changes.
inline constexpr double snapDuration = 0.3;
// A release faster than this (points per second) turns the page even short of halfway.
inline constexpr double pageFlickSpeed = 200;

// How far the content follows a finger that pulled it `overshoot` points past an edge of
// a view `dimension` points long: less and less, never more than the dimension.
double rubberBand(double overshoot, double dimension);
// The position that a drag to `unconstrained` shows, between `minimum` and `maximum`
// (rubber-banded beyond them when `bounces`, clamped otherwise).
double dragPosition(double unconstrained, double minimum, double maximum, double dimension, bool bounces);

// The page offset a release at `position` with `velocity` settles on.
double pageTarget(double position, double velocity, double pageLength, double minimum, double maximum);

// From `position` with `velocity` (points per second) slowing by `rate` per millisecond;
// at an edge it springs back when `bounces`, or stops there. A release beyond an edge
// springs back to it.
std::unique_ptr<AxisMotion> deceleration(double position, double velocity, double minimum, double maximum,
    bool bounces, double rate = normalDecelerationRate);
// From `from` to `to` in `duration` seconds, easing out.
std::unique_ptr<AxisMotion> easing(double from, double to, double duration = snapDuration);

} // namespace ScrollPhysics

} // namespace ui
