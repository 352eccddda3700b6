#pragma once

#include "core/KestravaManager.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Value.h"
#include "tests/support/ManualClockFixture.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace core_testing {

// Each test gets a fresh container (user defaults, documents, store), a copy of the test
// bundle as the main bundle, a phone, a manual clock and a fresh shared manager; all of it
// is put back afterwards.
class ManagerFixture : public testing_support::ManualClockFixture {
protected:
    ManagerFixture();
    // With a copy of this bundle, a folder of the source tree, in place of the test bundle.
    explicit ManagerFixture(const std::filesystem::path& bundleInSources);
    ~ManagerFixture() override;

    // Sets the value at the key path inside the "Kestrava" dictionary (a null value removes
    // it; an empty path replaces the whole dictionary) and makes the main bundle read its
    // Info.plist again.
    void setConfiguration(const std::vector<std::string>& keyPath, foundation::Value value);
    // The same for a key at the top of Info.plist.
    void setInfo(const std::string& key, foundation::Value value);
    void setDevice(foundation::DeviceProfile profile);
    // Drops the shared manager; the next one reads the user defaults from the file again.
    void restartManager();

    std::shared_ptr<KestravaManager> manager() { return KestravaManager::defaultManager(); }
    const std::filesystem::path& home() const { return _home; }

private:
    void writeBundle();

    testing_support::TemporaryFolder _folder;
    std::filesystem::path _home;
    std::filesystem::path _bundle;
    foundation::Value _info;
    foundation::DeviceProfile _savedDevice;
};

} // namespace core_testing
