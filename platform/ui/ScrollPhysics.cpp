/*
 * Computes where scrolled content lies, as pure functions and as motions that answer a position
 * for any elapsed time. A drag goes through dragPosition; a release goes through deceleration, or
 * through pageTarget and then easing. The deceleration function picks an easing for content that
 * is out of range or slow, and otherwise a Deceleration, which hands over to a Bounce if it
 * reaches an edge with bouncing on. Motions keep no clock and change nothing after construction,
 * so they can be sampled at any time and in any order.
 */
#include "platform/ui/ScrollPhysics.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ui {

namespace {

class Easing final : public AxisMotion {
public:
    Easing(double from, double to, double duration) : _from(from), _to(to), _duration(duration) {}

    double positionAt(double seconds) const override
    {
        // A duration of zero is finished at once, and leaving here keeps it out of the division
        // below.
        if (_duration <= 0 || seconds >= _duration)
            return _to;
        double progress = std::max(0.0, seconds / _duration);
        // Cubic ease out: halfway through the time, 1 - 0.5^3 = 0.875 of the distance is covered.
        double eased = 1 - std::pow(1 - progress, 3);
        return _from + (_to - _from) * eased;
    }
    bool isFinishedAt(double seconds) const override { return seconds >= _duration; }

private:
    double _from;
    double _to;
    double _duration;
};

// A critically damped spring that leaves `edge` with `velocity` and comes back to it.
class Bounce final : public AxisMotion {
public:
    static constexpr double stiffness = 12;
    static constexpr double duration = 0.8;

    Bounce(double edge, double velocity) : _edge(edge), _velocity(velocity) {}
    double positionAt(double seconds) const override
    {
        if (seconds >= duration)
            return _edge;
        // The excursion starts at zero with slope `velocity` and peaks after 1/12 second. At 3000
        // points per second that is about 92 points; after 0.8 seconds about 0.16 points remain,
        // so the final jump to the edge does not show.
        return _edge + _velocity * seconds * std::exp(-stiffness * seconds);
    }
    bool isFinishedAt(double seconds) const override { return seconds >= duration; }

private:
    double _edge;
    double _velocity;
};

class Deceleration final : public AxisMotion {
public:
    // `_k` turns the rate per millisecond into an exponent per second: 0.998 gives about -2.0. The
    // clamp keeps it finite and below zero, which the divisions by `_k` rely on.
    Deceleration(double position, double velocity, double minimum, double maximum, bool bounces, double rate)
        : _start(position)
        , _velocity(velocity)
        , _k(1000 * std::log(std::clamp(rate, 0.5, 0.9999)))
    {
        // The time at which the speed has fallen to restingSpeed: from 1000 points per second,
        // ln(0.005) / -2.002, about 2.65 seconds and 497 points on.
        _stop = std::abs(velocity) > ScrollPhysics::restingSpeed ? std::log(ScrollPhysics::restingSpeed / std::abs(velocity)) / _k : 0;
        double end = freePositionAt(_stop);
        double edge = end > maximum ? maximum : end < minimum ? minimum : end;
        if (edge != end) {
            // e^(k t) = 1 + k (edge - start) / velocity at the moment the content reaches the edge.
            double argument = 1 + _k * (edge - _start) / _velocity;
            // From 0 at 1000 points per second with the edge at 300, the argument is about 0.4 and
            // the edge is reached after about 0.46 seconds.
            _edgeTime = argument > 0 ? std::log(argument) / _k : 0;
            _edge = edge;
            // The bounce takes over the speed left at the edge, about 400 points per second in
            // that example, with a limit on how far a hard fling shoots past.
            if (bounces)
                _bounce = std::make_unique<Bounce>(edge, std::clamp(speedAt(_edgeTime), -3000.0, 3000.0));
        }
    }

    double positionAt(double seconds) const override
    {
        if (_edge) {
            if (seconds < _edgeTime)
                return freePositionAt(seconds);
            // The bounce counts its seconds from the arrival at the edge.
            return _bounce ? _bounce->positionAt(seconds - _edgeTime) : *_edge;
        }
        return freePositionAt(std::min(seconds, _stop));
    }

    bool isFinishedAt(double seconds) const override
    {
        if (_edge)
            return seconds >= _edgeTime && (!_bounce || _bounce->isFinishedAt(seconds - _edgeTime));
        return seconds >= _stop;
    }

private:
    // The integral of speedAt from zero to `seconds`, added to the start.
    double freePositionAt(double seconds) const { return _start + _velocity * (std::exp(_k * seconds) - 1) / _k; }
    double speedAt(double seconds) const { return _velocity * std::exp(_k * seconds); }

    double _start;
    double _velocity;
    double _k;
    double _stop = 0;
    std::optional<double> _edge;
    double _edgeTime = 0;
    std::unique_ptr<Bounce> _bounce;
};

} // namespace

double ScrollPhysics::rubberBand(double overshoot, double dimension)
{
    if (dimension <= 0)
        return 0;
    constexpr double resistance = 0.55;
    // A pull of 100 points on a view 500 long gives (1 - 1 / 1.11) * 500, about 49.5 points.
    double magnitude = (1 - 1 / (std::abs(overshoot) * resistance / dimension + 1)) * dimension;
    return overshoot < 0 ? -magnitude : magnitude;
}

double ScrollPhysics::dragPosition(double unconstrained, double minimum, double maximum, double dimension, bool bounces)
{
    maximum = std::max(minimum, maximum);
    if (unconstrained < minimum)
        return bounces ? minimum + rubberBand(unconstrained - minimum, dimension) : minimum;
    if (unconstrained > maximum)
        return bounces ? maximum + rubberBand(unconstrained - maximum, dimension) : maximum;
    return unconstrained;
}

double ScrollPhysics::pageTarget(double position, double velocity, double pageLength, double minimum, double maximum)
{
    if (pageLength <= 0)
        return std::clamp(position, minimum, std::max(minimum, maximum));
    // With pages of 320, position 400 is page 1.25: a flick forward goes to 640, a flick back to
    // 320, and a slow release to the nearest page, 320.
    double page = position / pageLength;
    double target;
    if (velocity > pageFlickSpeed)
        target = std::floor(page) + 1;
    else if (velocity < -pageFlickSpeed)
        target = std::ceil(page) - 1;
    else
        target = std::round(page);
    double lastPage = std::floor(std::max(minimum, maximum) / pageLength);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    target = std::clamp(target, std::ceil(minimum / pageLength), std::max(std::ceil(minimum / pageLength), lastPage));
    return target * pageLength;
}

std::unique_ptr<AxisMotion> ScrollPhysics::deceleration(double position, double velocity, double minimum, double maximum,
    bool bounces, double rate)
{
    maximum = std::max(minimum, maximum);
    // Beyond an edge the release speed is dropped and the content eases back. A Deceleration
    // therefore starts within the range, and after the next check with a speed other than zero, by
    // which it divides.
    if (position < minimum || position > maximum)
        return easing(position, std::clamp(position, minimum, maximum));
    // A zero duration makes the motion finished at 0 seconds, which is how ScrollView::handlePan
    // sees that nothing is left to run.
    if (std::abs(velocity) <= restingSpeed)
        return easing(position, position, 0);
    return std::make_unique<Deceleration>(position, velocity, minimum, maximum, bounces, rate);
}

std::unique_ptr<AxisMotion> ScrollPhysics::easing(double from, double to, double duration)
{
    return std::make_unique<Easing>(from, to, duration);
}

} // namespace ui
