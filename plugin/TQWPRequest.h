#pragma once

#include <optional>
#include <string>

// The site plugin's own root URL setting. The application takes the site's URLs from the
// platform manager's configuration instead; this reads only the information property list.
class TQWPRequest {
public:
    // "TQWPRootURL" at the top of the main bundle's Info.plist; nothing when it is absent
    // or not a string.
    static std::optional<std::string> baseURLString();
};
