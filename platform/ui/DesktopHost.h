#pragma once

#include "platform/graphics/Point.h"
#include "platform/graphics/Size.h"
#include "platform/ui/Touch.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace gfx {
class Image;
}

namespace ui {

class Application;

enum class EditingKey { Backspace, Return };

// What the desktop host shows and feeds: the application's key window as the device's
// screen.
class DesktopScreen {
public:
    virtual ~DesktopScreen() = default;
    // Points, in the interface's orientation.
    virtual gfx::Size size() const = 0;
    // Whether something changed since the last render.
    virtual bool needsDisplay() = 0;
    // The screen drawn at `scale` pixels per point; nothing when there is no window.
    virtual std::shared_ptr<gfx::Image> render(double scale) = 0;
    // The mouse as one finger, in points.
    virtual void pointer(TouchPhase phase, gfx::Point location) = 0;
    // A wheel turn over `location`: the content under it moves by `delta` points.
    virtual void wheel(gfx::Point location, gfx::Point delta) = 0;
    // Typing, for the first responder.
    virtual void text(const std::string& text) = 0;
    virtual void key(EditingKey key) = 0;
};

// Runs an application on a desktop: with a display, SDL shows the screen in a window at the
// device's point size (twice that where the display has room) and turns the mouse, the
// wheel, typing and the window's focus, minimising and closing into touches, scrolls, text
// and life-cycle transitions. Without a display, or when asked to, it runs without a window.
// A snapshot renders the screen to a PNG file after the given real time and ends the run.
class DesktopHost {
public:
    struct Options {
        bool headless = false;
        std::optional<std::filesystem::path> snapshot;
        double snapshotDelay = 0;
        // Pixels per point of the snapshot.
        double snapshotScale = 2;
    };

    explicit DesktopHost(Options options) : _options(std::move(options)) {}

    // Launches the application, runs the main run loop until the window closes, a signal
    // asks to stop or the snapshot is written, then terminates the application. The exit
    // status: 0, or 1 when the snapshot could not be written.
    int run(Application& application, DesktopScreen& screen);

private:
    Options _options;
};

} // namespace ui
