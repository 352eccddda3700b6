/*
 * Translates between how the device is held and how its interface is turned, and keeps the
 * orientation of one shared Device. A new orientation is stored first and then posted, but only
 * while the count kept by the begin and end calls is above zero.
 */
#include "platform/ui/Device.h"

#include "platform/foundation/NotificationCenter.h"

namespace ui {

bool isLandscape(DeviceOrientation orientation)
{
    return orientation == DeviceOrientation::LandscapeLeft || orientation == DeviceOrientation::LandscapeRight;
}

bool isPortrait(DeviceOrientation orientation)
{
    return orientation == DeviceOrientation::Portrait || orientation == DeviceOrientation::PortraitUpsideDown;
}

// False for Unknown, FaceUp and FaceDown, which name no side of the interface.
bool isValidInterfaceOrientation(DeviceOrientation orientation)
{
    return isLandscape(orientation) || isPortrait(orientation);
}

foundation::InterfaceOrientation interfaceOrientationFor(DeviceOrientation orientation)
{
    using foundation::InterfaceOrientation;
    switch (orientation) {
    case DeviceOrientation::PortraitUpsideDown:
        return InterfaceOrientation::PortraitUpsideDown;
    case DeviceOrientation::LandscapeLeft:
        return InterfaceOrientation::LandscapeRight;
    case DeviceOrientation::LandscapeRight:
        return InterfaceOrientation::LandscapeLeft;
    default:
        return InterfaceOrientation::Portrait;
    }
}

// Undoes interfaceOrientationFor for the four upright orientations only: FaceUp maps to Portrait
// there and comes back as Portrait.
DeviceOrientation deviceOrientationFor(foundation::InterfaceOrientation orientation)
{
    using foundation::InterfaceOrientation;
    switch (orientation) {
    case InterfaceOrientation::PortraitUpsideDown:
        return DeviceOrientation::PortraitUpsideDown;
    case InterfaceOrientation::LandscapeRight:
        return DeviceOrientation::LandscapeLeft;
    case InterfaceOrientation::LandscapeLeft:
        return DeviceOrientation::LandscapeRight;
    default:
        return DeviceOrientation::Portrait;
    }
}

Device& Device::current()
{
    static Device device;
    return device;
}

void Device::setOrientation(DeviceOrientation orientation)
{
    if (orientation == _orientation)
        return;
    // Stored before the post, so an observer that reads orientation() sees the new value.
    _orientation = orientation;
    if (isGeneratingDeviceOrientationNotifications())
        foundation::NotificationCenter::defaultCenter().post(DeviceOrientationDidChangeNotification, this);
}

void Device::endGeneratingDeviceOrientationNotifications()
{
    // A surplus end is ignored; a count of -1 would make the next begin reach only 0 and leave
    // notifications off.
    if (_generatingCount > 0)
        --_generatingCount;
}

} // namespace ui
