#include "platform/net/Settings.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace net {

namespace {

std::mutex& settingsMutex()
{
    static std::mutex mutex;
    return mutex;
}

Settings& storedSettings()
{
    static Settings settings;
    return settings;
}

// A time from a hand-written settings file may be anything; what is not a sensible number
// of seconds falls back to the default.
double sensibleSeconds(double seconds, double fallback)
{
    constexpr double longest = 24 * 3600;
    if (!std::isfinite(seconds) || seconds <= 0)
        return fallback;
    return std::min(seconds, longest);
}

} // namespace

Settings Settings::current()
{
    std::lock_guard lock(settingsMutex());
    return storedSettings();
}

void Settings::setCurrent(Settings settings)
{
    const Settings defaults;
    settings.timeOutSeconds = sensibleSeconds(settings.timeOutSeconds, defaults.timeOutSeconds);
    settings.reachabilityInterval = sensibleSeconds(settings.reachabilityInterval, defaults.reachabilityInterval);
    if (settings.reachabilityPort <= 0 || settings.reachabilityPort > 65535)
        settings.reachabilityPort = defaults.reachabilityPort;
    std::lock_guard lock(settingsMutex());
    storedSettings() = std::move(settings);
}

} // namespace net
