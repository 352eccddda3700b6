#pragma once

#include "platform/foundation/Date.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Application.h"

#include <string>

namespace ui {

// The strip that the system keeps at the top of the screen, over every application: the
// signal, the time in the device's locale and time zone, the battery, and the network
// activity indicator while the application asks for it. While it shows it takes `height`
// points at the top of the interface, and the screens of a window start below it
// (Window::applicationFrame). The renderer draws it over the window whenever it draws the
// screen. Main thread only.
class StatusBar {
public:
    static constexpr double height = 20;

    // What the strip shows. Equal appearances draw the same pixels, so a screen is drawn
    // again only when the appearance or the window changed.
    struct Appearance {
        bool hidden = false;
        StatusBarStyle style = StatusBarStyle::Default;
        bool networkActivity = false;
        std::string time;
        bool operator==(const Appearance&) const = default;
    };

    // The application's flags at `now` (the run loop's clock). A pad's bar is always black.
    static Appearance appearance(const Application& application, foundation::Date now);
    // The time as the bar shows it: the device locale's short time.
    static std::string timeText(foundation::Date now);
    // Draws the strip, `width` points wide, at the context's origin; a hidden bar draws
    // nothing.
    static void draw(gfx::Context& context, double width, const Appearance& appearance);
};

} // namespace ui
