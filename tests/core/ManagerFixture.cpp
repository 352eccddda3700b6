/*
 * Gives each manager test its own surroundings and lets it rewrite the configuration. The
 * constructor copies a bundle into a temporary folder, points the device, container, user defaults
 * and main bundle at test values, and drops the shared manager; the destructor puts them back.
 * Configuration changes are made in _info, the parsed Info.plist kept in memory, which
 * writeBundle() then writes out before it installs a new main bundle. All these settings belong to
 * the whole process, so two fixtures alive at once would overwrite each other's.
 */
#include "tests/core/ManagerFixture.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

#include <cstdlib>
#include <stdexcept>

namespace core_testing {

namespace fs = std::filesystem;
using foundation::Value;

namespace {

// Without the environment variable the path is relative to the working directory, so the tests
// then have to run from the source root.
fs::path inSources(const fs::path& relative)
{
    const char* source = std::getenv("KESTRAVA_SOURCE_DIR");
    return fs::path(source ? source : ".") / relative;
}

// The value with the one at the path replaced (or removed, for null); the dictionaries on
// the way are made when missing.
Value replacing(Value root, const std::vector<std::string>& path, size_t depth, Value value)
{
    // The end of the path: the new value takes the place of whatever was here. An empty path
    // therefore replaces the root itself.
    if (depth == path.size())
        return value;
    // A value of another kind on the way is discarded for an empty dictionary, so deeper keys can
    // be set below it.
    if (!root.isDictionary())
        root = foundation::Dictionary();
    auto* dictionary = root.mutableDictionary();
    const auto& key = path[depth];
    Value child = dictionary->contains(key) ? *dictionary->find(key) : Value();
    auto replaced = replacing(std::move(child), path, depth + 1, std::move(value));
    // Only the last key is removed. A dictionary emptied this way is not null and stays, and
    // removing a key below a missing dictionary leaves that dictionary behind, empty.
    if (replaced.isNull())
        dictionary->remove(key);
    else
        dictionary->set(key, std::move(replaced));
    return root;
}

} // namespace

ManagerFixture::ManagerFixture() : ManagerFixture("tests/core/bundle") {}

// The temporary folder is declared before the two paths, so it exists when they are built from it.
// The device is saved here, before the body replaces it.
ManagerFixture::ManagerFixture(const fs::path& bundleInSources)
    : _home(_folder.path() / "home")
    , _bundle(_folder.path() / "bundle")
    , _savedDevice(foundation::DeviceProfile::current())
{
    fs::copy(inSources(bundleInSources), _bundle, fs::copy_options::recursive);
    auto info = foundation::PropertyList::readFile(_bundle / "Info.plist");
    if (!info)
        throw std::runtime_error("the bundle " + bundleInSources.string() + " has no readable Info.plist");
    _info = std::move(*info);
    foundation::DeviceProfile::setCurrent(foundation::DeviceProfile::iphone());
    // The container comes before the reset of the user defaults, so the next defaults are read
    // from the new home.
    foundation::Container::setCurrent(std::make_shared<foundation::Container>(_home));
    foundation::UserDefaults::resetStandard();
    foundation::Bundle::setMain(std::make_shared<foundation::Bundle>(_bundle));
    // Dropped last, so the next call for the manager builds one on everything set above.
    KestravaManager::resetDefaultManagerForTesting();
}

ManagerFixture::~ManagerFixture()
{
    // The manager goes first, while its container and bundle are still current. The temporary
    // folder is a member and outlives this whole body.
    KestravaManager::resetDefaultManagerForTesting();
    foundation::UserDefaults::resetStandard();
    foundation::Bundle::setMain(nullptr);
    foundation::Container::setCurrent(nullptr);
    foundation::DeviceProfile::setCurrent(_savedDevice);
}

void ManagerFixture::setConfiguration(const std::vector<std::string>& keyPath, Value value)
{
    // The caller's path starts below the "Kestrava" dictionary: UI and NavBarFontColor become
    // Kestrava, UI, NavBarFontColor.
    auto path = keyPath;
    path.insert(path.begin(), "Kestrava");
    _info = replacing(std::move(_info), path, 0, std::move(value));
    writeBundle();
}

void ManagerFixture::setInfo(const std::string& key, Value value)
{
    _info = replacing(std::move(_info), {key}, 0, std::move(value));
    writeBundle();
}

void ManagerFixture::setDevice(foundation::DeviceProfile profile)
{
    foundation::DeviceProfile::setCurrent(std::move(profile));
}

void ManagerFixture::restartManager()
{
    // The container and its files stay, so the next manager finds just what was saved.
    KestravaManager::resetDefaultManagerForTesting();
    foundation::UserDefaults::resetStandard();
}

void ManagerFixture::writeBundle()
{
    if (!foundation::files::writeAtomically(_bundle / "Info.plist", foundation::PropertyList::writeXML(_info)))
        throw std::runtime_error("cannot write the test bundle");
    // A bundle reads its Info.plist once, like the platform's; a new one reads the change.
    foundation::Bundle::setMain(std::make_shared<foundation::Bundle>(_bundle));
}

} // namespace core_testing
