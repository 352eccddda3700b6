#pragma once

#include "platform/foundation/Value.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// The user's settings: a property-list file in the container's Preferences folder.
// synchronize() writes it atomically; the standard defaults are also written when the
// process ends normally. A file that cannot be read is moved aside (never overwritten)
// and the defaults start empty. Main thread, except where noted.
class UserDefaults {
public:
    explicit UserDefaults(std::filesystem::path file);
    ~UserDefaults();

    // <Preferences>/<bundle identifier>.plist of the current container.
    static UserDefaults& standard();
    // Drops the standard defaults so that the next standard() reads the file anew.
    static void resetStandard();

    const Value& objectForKey(std::string_view key) const;
    std::optional<std::string> stringForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;
    int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;

    void setObject(Value value, std::string_view key);
    void setBool(bool value, std::string_view key);
    void setInteger(int64_t value, std::string_view key);
    void setDouble(double value, std::string_view key);
    void removeObjectForKey(std::string_view key);

    // Writes pending changes; false (and a log line) when the file cannot be written.
    bool synchronize();

private:
    std::filesystem::path _file;
    Dictionary _values;
    bool _dirty = false;
};

} // namespace foundation
