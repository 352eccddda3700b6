#pragma once

#include <string>
#include <vector>

namespace foundation {

enum class UserInterfaceIdiom { Unspecified = -1, Phone = 0, Pad = 1 };

// The values phones use, kept because layouts and callbacks compare them.
enum class InterfaceOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};

bool isLandscape(InterfaceOrientation orientation);

// What the application may ask of the device it runs on. Defaults describe a phone;
// tests and the command line choose others.
struct DeviceProfile {
    UserInterfaceIdiom idiom = UserInterfaceIdiom::Phone;
    std::string model = "iPhone";
    std::string systemName = "iPhone OS";
    std::string systemVersion = "6.1";
    // Portrait screen size in points, and pixels per point.
    double screenWidth = 320;
    double screenHeight = 480;
    double scale = 2;
    InterfaceOrientation orientation = InterfaceOrientation::Portrait;
    std::string localeIdentifier = "en_US";
    // Most preferred first; the bundle picks its localization from these.
    std::vector<std::string> preferredLanguages = {"en"};
    std::string timeZoneIdentifier = "Europe/Rome";

    // A device that cannot tell its idiom counts as a phone.
    bool isPad() const { return idiom == UserInterfaceIdiom::Pad; }

    static DeviceProfile iphone();
    static DeviceProfile iphone4inch();
    static DeviceProfile ipad();
    // "iphone", "iphone-4inch" or "ipad"; false for other names.
    static bool named(const std::string& name, DeviceProfile& profile);

    // Set at start-up or in a test's set-up, before other threads read it.
    static const DeviceProfile& current();
    static void setCurrent(DeviceProfile profile);
};

} // namespace foundation
