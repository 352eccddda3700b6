#pragma once

#include <optional>
#include <string>

namespace foundation {

class Locale {
public:
    explicit Locale(std::string identifier) : _identifier(std::move(identifier)) {}
    // The device profile's locale.
    static Locale current();
    // "en_US_POSIX": for texts that machines read.
    static Locale posix() { return Locale("en_US_POSIX"); }
    const std::string& identifier() const { return _identifier; }

private:
    std::string _identifier;
};

class TimeZone {
public:
    // The device profile's time zone.
    static TimeZone current();
    static TimeZone utc() { return TimeZone("UTC"); }
    // Nothing for an identifier that ICU does not know.
    static std::optional<TimeZone> named(const std::string& identifier);
    const std::string& identifier() const { return _identifier; }

private:
    explicit TimeZone(std::string identifier) : _identifier(std::move(identifier)) {}
    std::string _identifier;
};

} // namespace foundation
