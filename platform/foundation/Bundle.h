#pragma once

#include "platform/foundation/Value.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// The application bundle: a resource folder with Info.plist, resources and
// <lang>.lproj folders. Safe to use from any thread.
class Bundle {
public:
    explicit Bundle(std::filesystem::path resourcePath);

    // The bundle that was set, else the folder of the running program. Set it at start-up
    // or in a test's set-up: a reference from main() lasts until the next setMain (null
    // brings the default back).
    static Bundle& main();
    static void setMain(std::shared_ptr<Bundle> bundle);

    const std::filesystem::path& resourcePath() const { return _resourcePath; }

    // Info.plist as a dictionary (empty when missing or unreadable), read once.
    const Value& infoDictionary() const;
    const Value& objectForInfoDictionaryKey(std::string_view key) const;
    std::string bundleIdentifier() const;

    // "name.type" in the chosen localization folder, else at the top of the bundle.
    // `type` may be empty when `name` has its extension. `name` may name a sub-folder but
    // never leads out of the bundle.
    std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view type) const;
    // That resource's text, read as UTF-8 with broken bytes replaced; nothing when the
    // resource is missing or unreadable.
    std::optional<std::string> textOfResource(std::string_view name, std::string_view type) const;

    // Localizable.strings of the chosen localization; a missing key gives the key.
    std::string localizedString(std::string_view key) const;
    // The localization chosen from the device's preferred languages ("it-IT" also finds
    // "it"), English as fallback.
    std::string localization() const;

private:
    const Dictionary& stringsFor(const std::string& localization) const;

    std::filesystem::path _resourcePath;
    mutable std::mutex _mutex;
    mutable std::optional<Value> _info;
    // The strings table of one localization; read again when the device's language changes.
    mutable std::optional<std::string> _stringsLocalization;
    mutable Dictionary _strings;
};

// The main bundle's text for `key` in the chosen localization (the key when it has none).
inline std::string localized(std::string_view key)
{
    return Bundle::main().localizedString(key);
}

} // namespace foundation
