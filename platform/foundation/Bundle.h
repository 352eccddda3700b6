#pragma once

#include "platform/foundation/Value.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// The application bundle: a resource folder with Info.plist, resources and
// <lang>.lproj folders.
class Bundle {
public:
    explicit Bundle(std::filesystem::path resourcePath);

    static Bundle& main();
    static void setMain(std::shared_ptr<Bundle> bundle);

    const std::filesystem::path& resourcePath() const { return _resourcePath; }

    // Info.plist as a dictionary (empty when missing or unreadable), read once.
    const Value& infoDictionary() const;
    const Value& objectForInfoDictionaryKey(std::string_view key) const;
    std::string bundleIdentifier() const;

    // "name.type" in the chosen localization folder, else at the top of the bundle.
    // `type` may be empty when `name` has its extension.
    std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view type) const;

    // Localizable.strings of the chosen localization; a missing key gives the key.
    std::string localizedString(std::string_view key) const;
    // The localization chosen from the device's preferred languages, English as fallback.
    std::string localization() const;

private:
    std::filesystem::path _resourcePath;
    mutable std::optional<Value> _info;
    mutable std::optional<Dictionary> _strings;
};

} // namespace foundation
