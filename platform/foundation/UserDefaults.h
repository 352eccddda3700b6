#pragma once

#include "platform/foundation/Value.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// The user's settings: a property-list file in the container's Preferences folder.
// synchronize() writes it atomically; pending changes are also written when the
// defaults go away, so the standard defaults reach the file when the process ends
// normally. A file that cannot be read is moved aside (never overwritten) and the
// defaults start empty. Safe to use from any thread: values are returned by copy.
class UserDefaults {
public:
    explicit UserDefaults(std::filesystem::path file);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // <Preferences>/<bundle identifier>.plist of the current container.
    static UserDefaults& standard();
    // Writes and drops the standard defaults so that the next standard() reads the file
    // anew (of the current container). References from standard() end here.
    static void resetStandard();

    const std::filesystem::path& file() const { return _file; }

    // The null value for a missing key.
    Value objectForKey(std::string_view key) const;
    // A string, or a number written out; nothing for other values.
    std::optional<std::string> stringForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;
    int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;

    // Setting the null value removes the key.
    void setObject(Value value, std::string_view key);
    void setBool(bool value, std::string_view key);
    void setInteger(int64_t value, std::string_view key);
    void setDouble(double value, std::string_view key);
    void removeObjectForKey(std::string_view key);

    // Writes pending changes; false (and a log line) when the file cannot be written.
    bool synchronize();

private:
    void load();
    bool writeLocked();

    std::filesystem::path _file;
    mutable std::mutex _mutex;
    Dictionary _values;
    bool _dirty = false;
    // Set when an unreadable file could not be moved aside: it is never replaced then.
    bool _fileProtected = false;
};

} // namespace foundation
