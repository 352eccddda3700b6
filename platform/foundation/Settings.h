#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// The installation's choices of hosts and addresses: the main bundle's Settings.plist,
// over which the command line and tests lay overrides. Thread-safe.
class Settings {
public:
    // The override, else the string of Settings.plist; nothing when neither has the key as
    // a string (a missing or unreadable file has no keys).
    static std::optional<std::string> stringForKey(std::string_view key);

    static void setOverride(std::string key, std::string value);
    // Drops every override, so that one test leaves none behind for the next.
    static void removeOverrides();
};

} // namespace foundation
