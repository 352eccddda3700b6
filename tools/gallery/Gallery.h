#pragma once

#include "platform/foundation/DeviceProfile.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FirstViewController;
class MainController;

namespace ui {
class ViewController;
}

namespace gallery {

class Session;

// One device profile the gallery draws: its folder name ("iphone-portrait") and the device.
struct Device {
    std::string folder;
    foundation::DeviceProfile profile;
};

// One screen of the gallery: its file name and how a reader reaches it on a fresh start of
// the reader. `reach` brings the screen up through the session (taps, swipes, the clock)
// and answers whether the device has that screen; it throws (require()) when the screen
// does not come up.
struct Screen {
    std::string name;
    std::function<bool(Session&)> reach;
};

// Throws with the message unless the condition holds.
void require(bool condition, const std::string& message);

// The devices: iPhone 3.5" and 4" in portrait, iPad in portrait and landscape.
const std::vector<Device>& devices();
// Every screen built so far, in the order they are drawn. Add a screen here.
const std::vector<Screen>& screens();
// The list in the style (cards or rows) once the reader has tapped the first-run overlay
// away.
std::shared_ptr<FirstViewController> listInStyle(Session& session, bool cards);
// The tablet's root with its panels; throws when there is none.
std::shared_ptr<MainController> padRoot();

// A run of the reader for one screen: a fresh home, the device, a manual clock starting
// now, and the application launched against the demo site. Main thread only.
class Session {
public:
    Session(const Device& device, const std::filesystem::path& bundle, const std::filesystem::path& home);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const Device& device() const { return _device; }
    bool isPad() const { return _device.profile.isPad(); }

    // Starts the reader (again, on the same home, after a quit()).
    void launch();
    // Ends the reader; what it stored stays in the home.
    void quit();
    // Keeps what a screen shows and nothing of the reader holds (a popover opened by the
    // gallery) until the reader ends.
    void keep(std::shared_ptr<void> object);
    // The site goes out of reach (a port nothing answers), or comes back.
    void setSiteReachable(bool reachable);
    // The configuration switches the bundle's static HTML banners on (before launch()).
    void useHTMLBanners();

    // Advances the clock, running what falls due.
    void advance(double seconds);
    // Runs the main loop (the network's replies) until the predicate holds, for at most a
    // generous real-time limit; false when it never held.
    bool waitFor(const std::function<bool()>& predicate);

    // The application's root controller (its navigation controller), for screens that are
    // presented over it; null before launch().
    std::shared_ptr<ui::ViewController> rootController();

    // The article list: the phone's root; on the tablet the root's list panel.
    std::shared_ptr<FirstViewController> list();
    // Waits for the list's first listing (or its offline fallback) with the pictures of
    // the rows in view, and lets the overlays and fades run out.
    bool waitForList();

    bool writePicture(const std::filesystem::path& file);

private:
    Device _device;
    std::filesystem::path _bundle;
    std::filesystem::path _home;
    std::shared_ptr<void> _state;
};

struct Options {
    std::filesystem::path outputFolder;
    // The demo bundle to copy.
    std::filesystem::path bundle;
};

// Starts the demo site on a free port, draws every screen for every device into
// <output>/<device>/<screen>.png and answers the files written, in order. Screens that a
// device does not have are skipped; a screen that cannot be reached is reported on
// `errors` and drawn as far as it came.
std::vector<std::filesystem::path> run(const Options& options, std::vector<std::string>& errors);

} // namespace gallery
