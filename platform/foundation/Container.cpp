/*
 * Gives the application its own folders under one home folder in the user's data directory. The
 * process-wide container is built on first request from the main bundle's identifier, unless one
 * was set before. Each accessor goes through one helper that creates the folder and returns its
 * path.
 */
#include "platform/foundation/Container.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace foundation {

namespace fs = std::filesystem;

namespace {

struct CurrentContainer {
    std::mutex mutex;
    std::shared_ptr<Container> container;
};

CurrentContainer& currentContainer()
{
    static CurrentContainer instance;
    return instance;
}

fs::path userHome()
{
    if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute())
        return home;
    // The reentrant call keeps its strings in the local buffer, and pw_dir is copied into the
    // returned path before that buffer goes away. A user without an entry gives a zero result with
    // found still null, hence both checks.
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return fs::temp_directory_path();
}

// The XDG base-directory rules: a relative XDG_DATA_HOME is to be ignored.
fs::path dataHome()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && fs::path(data).is_absolute())
        return data;
    return userHome() / ".local" / "share";
}

} // namespace

Container::Container(fs::path home) : _home(std::move(home)) {}

// The identifier comes from the bundle's Info.plist: it becomes one folder name and can
// never point elsewhere.
fs::path Container::defaultHome(const std::string& bundleIdentifier)
{
    // An empty name would make the home the parent folder that the identifiers share.
    std::string name = bundleIdentifier.empty() ? std::string("default") : files::safeFileName(bundleIdentifier);
    return dataHome() / "kestrava" / name;
}

Container& Container::current()
{
    auto& state = currentContainer();
    std::lock_guard lock(state.mutex);
    // The bundle's mutexes are taken while this one is held, so code that holds them must not call
    // current(). The home is fixed here: a later Bundle::setMain does not move an existing
    // container.
    if (!state.container)
        state.container = std::make_shared<Container>(defaultHome(Bundle::main().bundleIdentifier()));
    return *state.container;
}

void Container::setCurrent(std::shared_ptr<Container> container)
{
    auto& state = currentContainer();
    std::lock_guard lock(state.mutex);
    state.container = std::move(container);
}

fs::path Container::documents() const { return folder("Documents"); }
fs::path Container::library() const { return folder("Library"); }
fs::path Container::preferences() const { return folder("Library/Preferences"); }
fs::path Container::caches() const { return folder("Library/Caches"); }
fs::path Container::outbox() const { return folder("Outbox"); }
fs::path Container::temporary() const { return folder("tmp"); }

fs::path Container::folder(const char* name) const
{
    fs::path path = _home / name;
    // A failure is only logged and the path is returned all the same, so callers must expect that
    // opening a file there can fail.
    if (!files::createDirectories(path))
        log("Container: cannot create the folder {}", path.string());
    return path;
}

} // namespace foundation
