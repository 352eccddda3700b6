#pragma once

#include "platform/foundation/DeviceProfile.h"

namespace ui {

// The values phones use: the device's LandscapeLeft (home button on the right)
// shows the interface in LandscapeRight, and the other way round.
enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6,
};

inline constexpr const char* DeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

bool isLandscape(DeviceOrientation orientation);
bool isPortrait(DeviceOrientation orientation);
bool isValidInterfaceOrientation(DeviceOrientation orientation);
// The interface orientation that shows upright on a device held this way; Portrait for
// Unknown, FaceUp and FaceDown.
foundation::InterfaceOrientation interfaceOrientationFor(DeviceOrientation orientation);
DeviceOrientation deviceOrientationFor(foundation::InterfaceOrientation orientation);

// The device the application runs on: what it is (from the current DeviceProfile) and how
// it is held. Changes of the orientation are posted while someone asked for them, as on
// phones. Main thread only.
class Device {
public:
    static Device& current();

    const foundation::DeviceProfile& profile() const { return foundation::DeviceProfile::current(); }
    foundation::UserInterfaceIdiom userInterfaceIdiom() const { return profile().idiom; }

    DeviceOrientation orientation() const { return _orientation; }
    // Posts DeviceOrientationDidChangeNotification (object: this device) when the
    // orientation changes while notifications are generated.
    void setOrientation(DeviceOrientation orientation);

    // Calls nest: notifications stop after as many ends as begins.
    void beginGeneratingDeviceOrientationNotifications() { ++_generatingCount; }
    void endGeneratingDeviceOrientationNotifications();
    bool isGeneratingDeviceOrientationNotifications() const { return _generatingCount > 0; }

private:
    DeviceOrientation _orientation = DeviceOrientation::Portrait;
    int _generatingCount = 0;
};

} // namespace ui
