/*
 * Finds and reads an application's resources under one folder: its property list, localized files
 * and strings. The process-wide bundle sits behind its own mutex and is created on demand, while
 * each bundle guards its cached property list and strings table with another. A lookup first picks
 * a language from the device's preferences, then searches that language's folder before the top
 * folder for a file, or that language's table for a text. The language is worked out anew each
 * time; only the tables are cached.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StringsFile.h"
#include "platform/foundation/UTF8.h"

#include <system_error>

namespace foundation {

namespace fs = std::filesystem;

namespace {

struct MainBundle {
    std::mutex mutex;
    std::shared_ptr<Bundle> bundle;
};

MainBundle& mainBundle()
{
    static MainBundle instance;
    return instance;
}

fs::path programFolder()
{
    std::error_code error;
    // On Linux this link leads to the running executable. If it cannot be read, the current folder
    // stands in; the error_code overloads report a failure instead of throwing it.
    auto program = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        return program.parent_path();
    return fs::current_path(error);
}

// A resource name stays inside the bundle: relative, and never climbing out with "..".
bool isInsideBundle(const fs::path& relative)
{
    // An absolute name has to be refused because joining it with operator/ would drop the bundle
    // folder in front of it.
    if (relative.empty() || relative.is_absolute() || relative.has_root_name())
        return false;
    // Parts are compared whole, so "a..b" passes, while "img/../a" is refused although it would
    // end up inside.
    for (const auto& part : relative) {
        if (part == "..")
            return false;
    }
    return true;
}

std::string baseLanguage(const std::string& language)
{
    // "it-IT" and "it_IT" both give "it"; without a separator the search returns npos and the
    // whole string is kept.
    return language.substr(0, language.find_first_of("-_"));
}

} // namespace

Bundle::Bundle(fs::path resourcePath) : _resourcePath(std::move(resourcePath)) {}

Bundle& Bundle::main()
{
    auto& state = mainBundle();
    std::lock_guard lock(state.mutex);
    if (!state.bundle)
        state.bundle = std::make_shared<Bundle>(programFolder());
    return *state.bundle;
}

void Bundle::setMain(std::shared_ptr<Bundle> bundle)
{
    auto& state = mainBundle();
    std::lock_guard lock(state.mutex);
    state.bundle = std::move(bundle);
}

const Value& Bundle::infoDictionary() const
{
    std::lock_guard lock(_mutex);
    if (!_info) {
        fs::path file = _resourcePath / "Info.plist";
        auto info = files::exists(file) ? PropertyList::readFile(file) : std::nullopt;
        if (info && info->isDictionary()) {
            _info = std::move(*info);
        } else {
            if (files::exists(file))
                log("Bundle: {} is not a property-list dictionary", file.string());
            // The empty dictionary is cached like a real one, so a missing or broken file is not
            // tried again. As _info is set only once, the returned reference stays good after the
            // lock is released.
            _info = Value(Dictionary());
        }
    }
    return *_info;
}

const Value& Bundle::objectForInfoDictionaryKey(std::string_view key) const
{
    return infoDictionary()[key];
}

std::string Bundle::bundleIdentifier() const
{
    return objectForInfoDictionaryKey("CFBundleIdentifier").stringValue();
}

std::string Bundle::localization() const
{
    auto hasLocalization = [&](const std::string& name) {
        std::error_code error;
        return !name.empty() && files::safeFileName(name) == name
            && fs::is_directory(_resourcePath / (name + ".lproj"), error);
    };
    // Each language is tried in full and then by its base before the next one: with "fr-CA", "en"
    // preferred and folders for fr and en, the answer is "fr". The final "en" is returned without
    // looking for its folder.
    for (const auto& language : DeviceProfile::current().preferredLanguages) {
        if (hasLocalization(language))
            return language;
        if (auto base = baseLanguage(language); hasLocalization(base))
            return base;
    }
    return "en";
}

std::optional<fs::path> Bundle::pathForResource(std::string_view name, std::string_view type) const
{
    std::string fileName(name);
    if (!type.empty()) {
        if (type.front() == '.')
            type.remove_prefix(1);
        fileName += "." + std::string(type);
    }
    fs::path relative(fileName);
    // The check comes after the type is appended, so it covers both arguments.
    if (!isInsideBundle(relative))
        return std::nullopt;
    for (const auto& candidate : {_resourcePath / (localization() + ".lproj") / relative, _resourcePath / relative}) {
        if (files::exists(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Bundle::textOfResource(std::string_view name, std::string_view type) const
{
    const auto path = pathForResource(name, type);
    if (!path)
        return std::nullopt;
    const auto bytes = files::read(*path);
    if (!bytes)
        return std::nullopt;
    return replacingInvalidUTF8(*bytes);
}

// Call with _mutex held, and use the result before releasing it: a call for another localization
// replaces the table behind the reference.
const Dictionary& Bundle::stringsFor(const std::string& localization) const
{
    if (_stringsLocalization == localization)
        return _strings;
    // Recorded before the file is read, so that a missing or malformed one leaves an empty table
    // in the cache and is not read and logged again at every lookup.
    _stringsLocalization = localization;
    _strings = Dictionary();
    fs::path file = _resourcePath / (localization + ".lproj") / "Localizable.strings";
    if (auto bytes = files::read(file)) {
        if (auto table = parseStringsFile(*bytes))
            _strings = std::move(*table);
        else
            log("Bundle: {} is not a strings file", file.string());
    }
    return _strings;
}

std::string Bundle::localizedString(std::string_view key) const
{
    std::string chosen = localization();
    std::lock_guard lock(_mutex);
    if (const Value* value = stringsFor(chosen).find(key); value && value->isString())
        return *value->string();
    return std::string(key);
}

} // namespace foundation
