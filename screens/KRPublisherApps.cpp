/*
 * Turns the bundled property list into application records, in file order. A bad store path costs
 * an entry only its link, whereas an empty key or name drops the entry.
 */
#include "screens/KRPublisherApps.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Settings.h"

namespace {

std::string stringOf(const foundation::Value& value)
{
    // A value that is not a string, such as a number, counts as empty.
    const std::string* string = value.string();
    return string ? *string : std::string();
}

// Only a path on the store's host: an entry cannot send the reader anywhere else.
std::optional<foundation::URL> storeURLFor(const std::string& path)
{
    auto host = foundation::Settings::stringForKey("AppStoreWebHost");
    // The leading slash ends the host name: with host "a.b", a path ".c/x" would otherwise give
    // host "a.b.c".
    if (!host || host->empty() || path.empty() || path.front() != '/')
        return std::nullopt;
    auto url = foundation::URL::URLWithString("https://" + *host + path);
    // The parsed host must equal the setting exactly, so a setting with a port, "a.b:80", yields
    // no address.
    if (!url || url->host() != *host)
        return std::nullopt;
    return url;
}

} // namespace

std::vector<KRPublisherApp> publisherAppsFromBundle(const foundation::Bundle& bundle)
{
    std::vector<KRPublisherApp> apps;
    auto path = bundle.pathForResource("AppsList", "plist");
    auto list = path ? foundation::PropertyList::readFile(*path) : std::nullopt;
    if (!list || !list->isArray()) {
        foundation::log("AppsList.plist is missing or not a list of applications");
        return apps;
    }
    for (const auto& entry : list->array()) {
        KRPublisherApp app{stringOf(entry["key"]), stringOf(entry["image"]), stringOf(entry["name"]),
            storeURLFor(stringOf(entry["store"]))};
        if (app.key.empty() || app.name.empty()) {
            foundation::log("AppsList.plist: an application without a key or a name is left out");
            continue;
        }
        apps.push_back(std::move(app));
    }
    return apps;
}
