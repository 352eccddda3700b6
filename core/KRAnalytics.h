#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the application reports to the usage-analytics service: events (category, action,
// label, no value) and screen views, all through the SDK's default tracker, which the
// launch start makes. Keeps nothing of its own. Main thread only, like the SDK.
class KRAnalytics {
public:
    // Reports uncaught exceptions, dispatches every 10 seconds, no debug output, and makes
    // the tracker for the id the default one. Without an id the SDK makes no tracker and
    // later hits are dropped (and logged) by it.
    static void startTracking(const std::optional<std::string>& trackingID);

    // Logs the event's three parts, then sends it.
    static void sendEvent(const std::string& category, const std::string& action, const std::string& label);
    static void sendScreenView(const std::string& name);

    // The text with its percent escapes decoded as UTF-8. Text whose escapes do not decode
    // (a stray "%", bytes that are not UTF-8) is reported as it came rather than not at all.
    static std::string decodedText(std::string_view text);
};
