/*
 * Looks up string settings by key, with overrides set at run time taking precedence over the main
 * bundle's Settings.plist. Overrides and the parsed file share one state behind a mutex, and the
 * file is first read by a lookup that no override answers.
 */
#include "platform/foundation/Settings.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace foundation {

namespace {

struct State {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> overrides;
    // Settings.plist of the bundle it was read from: read again when the main bundle changes.
    std::filesystem::path readFrom;
    std::optional<Value> file;
};

State& state()
{
    static State instance;
    return instance;
}

// Call with the mutex held, and use the reference only while it is: a later call may replace the
// value. A file that cannot be read is remembered as a default Value, so it is not tried again
// until the path changes.
const Value& settingsFile(State& state)
{
    const std::filesystem::path path = Bundle::main().resourcePath() / "Settings.plist";
    if (!state.file || state.readFrom != path) {
        state.readFrom = path;
        state.file = PropertyList::readFile(path).value_or(Value());
    }
    return *state.file;
}

} // namespace

std::optional<std::string> Settings::stringForKey(std::string_view key)
{
    auto& settings = state();
    std::lock_guard lock(settings.mutex);
    if (auto found = settings.overrides.find(key); found != settings.overrides.end())
        return found->second;
    if (const std::string* text = settingsFile(settings)[key].string())
        return *text;
    return std::nullopt;
}

void Settings::setOverride(std::string key, std::string value)
{
    auto& settings = state();
    std::lock_guard lock(settings.mutex);
    settings.overrides[std::move(key)] = std::move(value);
}

void Settings::removeOverrides()
{
    auto& settings = state();
    std::lock_guard lock(settings.mutex);
    settings.overrides.clear();
}

} // namespace foundation
