/*
 * Keeps settings in memory as one dictionary, filled from a property-list file at construction and
 * written back as a whole. Setters change only the dictionary and mark it dirty; synchronize() and
 * the destructor do the writing, both through writeLocked(). The typed getters and setters go
 * through objectForKey() and setObject(), so the locking stays in a few places. The shared
 * instance is made on first use under a mutex of its own and lives until it is reset or the
 * process exits.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace foundation {

namespace {

struct StandardDefaults {
    // Guards the pointer only while it is created or reset, not later use of the object it points
    // to.
    std::mutex mutex;
    // Destroyed at normal exit, which writes what was not synchronized yet.
    std::unique_ptr<UserDefaults> defaults;
};

StandardDefaults& standardDefaults()
{
    static StandardDefaults instance;
    return instance;
}

std::string standardFileName()
{
    std::string identifier = Bundle::main().bundleIdentifier();
    return (identifier.empty() ? std::string("defaults") : files::safeFileName(identifier)) + ".plist";
}

} // namespace

UserDefaults::UserDefaults(std::filesystem::path file) : _file(std::move(file))
{
    load();
}

UserDefaults::~UserDefaults()
{
    std::lock_guard lock(_mutex);
    if (_dirty)
        writeLocked();
}

UserDefaults& UserDefaults::standard()
{
    auto& state = standardDefaults();
    std::lock_guard lock(state.mutex);
    if (!state.defaults)
        state.defaults = std::make_unique<UserDefaults>(Container::current().preferences() / standardFileName());
    return *state.defaults;
}

void UserDefaults::resetStandard()
{
    auto& state = standardDefaults();
    std::lock_guard lock(state.mutex);
    // The destructor writes pending changes while this lock is held, so a concurrent standard()
    // waits and then loads the finished file.
    state.defaults.reset();
}

// A file that is there but unreadable is kept for the user under another name; replacing
// it with the empty defaults would lose every setting in it for good.
void UserDefaults::load()
{
    // With no file yet the defaults start empty, and the first write creates it.
    if (!files::exists(_file))
        return;
    if (auto bytes = files::read(_file)) {
        // A property list whose root is not a dictionary counts as unreadable too and is moved
        // aside below.
        if (auto root = PropertyList::read(*bytes); root && root->isDictionary()) {
            _values = root->dictionary();
            return;
        }
    }
    auto aside = files::uniqueSibling(_file, "corrupt");
    if (files::move(_file, aside)) {
        log("UserDefaults: {} cannot be read; kept as {}", _file.string(), aside.string());
    } else {
        _fileProtected = true;
        log("UserDefaults: {} cannot be read nor moved aside; changes will not be saved", _file.string());
    }
}

Value UserDefaults::objectForKey(std::string_view key) const
{
    std::lock_guard lock(_mutex);
    const Value* value = _values.find(key);
    return value ? *value : Value();
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const
{
    // Booleans count as numbers, so a stored true reads as "1".
    Value value = objectForKey(key);
    if (value.isString() || value.isNumber())
        return value.stringValue();
    return std::nullopt;
}

bool UserDefaults::boolForKey(std::string_view key) const { return objectForKey(key).boolValue(); }
int64_t UserDefaults::integerForKey(std::string_view key) const { return objectForKey(key).integerValue(); }
double UserDefaults::doubleForKey(std::string_view key) const { return objectForKey(key).doubleValue(); }

void UserDefaults::setObject(Value value, std::string_view key)
{
    if (value.isNull()) {
        // Has to come before the lock: removeObjectForKey() takes the same mutex, which one thread
        // must not lock twice.
        removeObjectForKey(key);
        return;
    }
    std::lock_guard lock(_mutex);
    _values.set(std::string(key), std::move(value));
    _dirty = true;
}

void UserDefaults::setBool(bool value, std::string_view key) { setObject(Value(value), key); }
void UserDefaults::setInteger(int64_t value, std::string_view key) { setObject(Value(value), key); }
void UserDefaults::setDouble(double value, std::string_view key) { setObject(Value(value), key); }

void UserDefaults::removeObjectForKey(std::string_view key)
{
    std::lock_guard lock(_mutex);
    if (_values.remove(key))
        _dirty = true;
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(_mutex);
    if (!_dirty)
        return true;
    return writeLocked();
}

// The caller must hold _mutex. On failure _dirty stays set, so the next synchronize() or the
// destructor tries again.
bool UserDefaults::writeLocked()
{
    if (_fileProtected) {
        log("UserDefaults: not replacing the unreadable {}", _file.string());
        return false;
    }
    files::createDirectories(_file.parent_path());
    if (!files::writeAtomically(_file, PropertyList::writeXML(Value(_values)))) {
        log("UserDefaults: cannot write {}", _file.string());
        return false;
    }
    _dirty = false;
    return true;
}

} // namespace foundation
