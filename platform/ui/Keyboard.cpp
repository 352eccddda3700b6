/*
 * Works out where the keyboard stands on the portrait screen and announces its coming and going
 * through the notification center. A show or hide first updates the one shared object, then posts
 * the will notification with its begin and end frames, and leaves the did notification to the main
 * run loop once the animation time has passed. A generation counter ties the two together: a later
 * show, hide or reset moves it on, and the older did notification then finds itself outdated and
 * is dropped.
 */
#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace ui {

using foundation::DeviceProfile;
using foundation::InterfaceOrientation;

Keyboard& Keyboard::shared()
{
    static Keyboard keyboard;
    return keyboard;
}

double Keyboard::height(const DeviceProfile& device, InterfaceOrientation orientation)
{
    bool landscape = orientation == InterfaceOrientation::LandscapeLeft || orientation == InterfaceOrientation::LandscapeRight;
    if (device.isPad())
        return landscape ? 352 : 264;
    return landscape ? 162 : 216;
}

gfx::Rect Keyboard::shownFrame(const DeviceProfile& device, InterfaceOrientation orientation)
{
    double h = height(device, orientation);
    double width = device.screenWidth;
    double screenHeight = device.screenHeight;
    switch (orientation) {
    case InterfaceOrientation::PortraitUpsideDown:
        return {0, 0, width, h};
    // Home button on the right: the interface's bottom is the screen's left edge.
    case InterfaceOrientation::LandscapeRight:
        return {0, 0, h, screenHeight};
    case InterfaceOrientation::LandscapeLeft:
        return {width - h, 0, h, screenHeight};
    case InterfaceOrientation::Portrait:
        break;
    }
    return {0, screenHeight - h, width, h};
}

// The shown frame pushed over the edge it stands on by its own thickness. On a phone screen of 320
// by 480, LandscapeRight's frame (0, 0, 162, 480) goes to x = -162, LandscapeLeft's from x = 158
// to 320, and Portrait's from y = 264 to 480.
gfx::Rect Keyboard::hiddenFrame(const DeviceProfile& device, InterfaceOrientation orientation)
{
    gfx::Rect frame = shownFrame(device, orientation);
    switch (orientation) {
    case InterfaceOrientation::PortraitUpsideDown:
        return frame.offsetBy(0, -frame.height());
    case InterfaceOrientation::LandscapeRight:
        return frame.offsetBy(-frame.width(), 0);
    case InterfaceOrientation::LandscapeLeft:
        return frame.offsetBy(frame.width(), 0);
    case InterfaceOrientation::Portrait:
        break;
    }
    return frame.offsetBy(0, frame.height());
}

foundation::Value Keyboard::rectValue(const gfx::Rect& rect)
{
    return foundation::Dictionary{
        {"x", rect.origin.x}, {"y", rect.origin.y}, {"width", rect.size.width}, {"height", rect.size.height}};
}

gfx::Rect Keyboard::frameForKey(const foundation::Value& userInfo, const char* key)
{
    const foundation::Value& frame = userInfo[key];
    if (!frame.isDictionary())
        return {};
    return {frame["x"].doubleValue(), frame["y"].doubleValue(), frame["width"].doubleValue(),
        frame["height"].doubleValue()};
}

gfx::Rect Keyboard::frame() const
{
    return _visible ? shownFrame(_device, _orientation) : gfx::Rect();
}

void Keyboard::post(const char* name, const gfx::Rect& begin, const gfx::Rect& end) const
{
    foundation::Dictionary info{
        {KeyboardFrameBeginUserInfoKey, rectValue(begin)},
        {KeyboardFrameEndUserInfoKey, rectValue(end)},
        {KeyboardAnimationDurationUserInfoKey, animationDuration},
        {KeyboardAnimationCurveUserInfoKey, animationCurve},
    };
    foundation::NotificationCenter::defaultCenter().post(name, nullptr, foundation::Value(std::move(info)));
}

void Keyboard::show(const DeviceProfile& device, InterfaceOrientation orientation)
{
    // Read before the fields below are overwritten: a keyboard that is already up starts from its
    // old frame, so a show after a turn reports the frame of the former orientation as the
    // beginning.
    gfx::Rect begin = _visible ? shownFrame(_device, _orientation) : hiddenFrame(device, orientation);
    _visible = true;
    _device = device;
    _orientation = orientation;
    gfx::Rect end = shownFrame(device, orientation);
    // Counted before the post, because an observer may call show or hide from inside it. The
    // counter then passes this copy, and the did-show scheduled below stays silent.
    uint64_t generation = ++_generation;
    post(KeyboardWillShowNotification, begin, end);
    foundation::RunLoop::main().performAfter(animationDuration, [generation, begin, end] {
        Keyboard& keyboard = shared();
        if (generation == keyboard._generation)
            keyboard.post(KeyboardDidShowNotification, begin, end);
    });
}

void Keyboard::hide()
{
    if (!_visible)
        return;
    // Cleared before the post, so observers that ask for frame() already get the empty rectangle.
    // The device and orientation are kept, as both frames below are worked out from them.
    _visible = false;
    gfx::Rect begin = shownFrame(_device, _orientation);
    gfx::Rect end = hiddenFrame(_device, _orientation);
    uint64_t generation = ++_generation;
    post(KeyboardWillHideNotification, begin, end);
    foundation::RunLoop::main().performAfter(animationDuration, [generation, begin, end] {
        Keyboard& keyboard = shared();
        if (generation == keyboard._generation)
            keyboard.post(KeyboardDidHideNotification, begin, end);
    });
}

void Keyboard::reset()
{
    _visible = false;
    // Outdates a did-show or did-hide that still waits in the run loop, which would otherwise
    // arrive after the reset.
    ++_generation;
}

} // namespace ui
