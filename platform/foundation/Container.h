#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace foundation {

// The application's own folders: Documents, Library (with Preferences and Caches),
// Outbox and tmp under one home folder. Each folder is created on first use.
class Container {
public:
    explicit Container(std::filesystem::path home);

    // $XDG_DATA_HOME/kestrava/<bundle identifier>, or ~/.local/share/kestrava/<id>.
    static std::filesystem::path defaultHome(const std::string& bundleIdentifier);

    // The container of the main bundle's identifier unless another one was set. Set it at
    // start-up or in a test's set-up: a reference from current() lasts until the next
    // setCurrent (null brings the default back).
    static Container& current();
    static void setCurrent(std::shared_ptr<Container> container);

    const std::filesystem::path& home() const { return _home; }
    std::filesystem::path documents() const;
    std::filesystem::path library() const;
    std::filesystem::path preferences() const;
    std::filesystem::path caches() const;
    std::filesystem::path outbox() const;
    std::filesystem::path temporary() const;

private:
    std::filesystem::path folder(const char* name) const;
    std::filesystem::path _home;
};

} // namespace foundation
