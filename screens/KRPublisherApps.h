#pragma once

#include "platform/foundation/URL.h"

#include <optional>
#include <string>
#include <vector>

namespace foundation {
class Bundle;
}

// The publisher's applications that the apps list shows, read from the bundle's
// "AppsList.plist": an array of dictionaries with "key" (the lower-case display name of
// that application), "image", "name" and "store" (its path on the store's web host, the
// `AppStoreWebHost` setting). An entry without a key or a name is skipped with a log line;
// a missing or unreadable file gives no applications.
struct KRPublisherApp {
    std::string key;
    std::string image;
    std::string name;
    // Nothing without a usable store path or host.
    std::optional<foundation::URL> storeURL;
};

std::vector<KRPublisherApp> publisherAppsFromBundle(const foundation::Bundle& bundle);
