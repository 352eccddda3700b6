#pragma once

#include "platform/foundation/URL.h"

namespace ui {

// Hands a URL to whatever opens it outside the application. The application holds one;
// tests replace it with a recorder.
class URLOpener {
public:
    virtual ~URLOpener() = default;
    virtual bool canOpenURL(const foundation::URL& url) const = 0;
    // True when the URL was handed on.
    virtual bool openURL(const foundation::URL& url) = 0;
};

// The desktop's opener: xdg-open for http and https URLs, started with an argument vector
// (never through a shell, so no character of the URL is ever read as a command). Every
// other scheme is refused: a file:, javascript: or custom-scheme URL from a page must not
// reach a program that would run or open local things.
class DesktopURLOpener final : public URLOpener {
public:
    bool canOpenURL(const foundation::URL& url) const override;
    bool openURL(const foundation::URL& url) override;
};

} // namespace ui
