#pragma once

#include <compare>

namespace foundation {

// An instant, held as seconds since 1970-01-01 00:00:00 UTC.
class Date {
public:
    constexpr Date() = default;
    static constexpr Date fromTimeIntervalSince1970(double seconds) { return Date(seconds); }

    // "Now" as the main run loop's clock tells it (a manual clock in tests).
    static Date now();

    constexpr double timeIntervalSince1970() const { return _seconds; }
    constexpr double timeIntervalSinceDate(Date other) const { return _seconds - other._seconds; }
    constexpr Date addingTimeInterval(double seconds) const { return Date(_seconds + seconds); }

    constexpr auto operator<=>(const Date&) const = default;

private:
    constexpr explicit Date(double seconds) : _seconds(seconds) {}
    double _seconds = 0;
};

} // namespace foundation
