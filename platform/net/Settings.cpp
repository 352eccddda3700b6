#include "platform/net/Settings.h"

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

} // namespace

Settings Settings::current()
{
    std::lock_guard lock(settingsMutex());
    return storedSettings();
}

void Settings::setCurrent(Settings settings)
{
    std::lock_guard lock(settingsMutex());
    storedSettings() = std::move(settings);
}

} // namespace net
