#pragma once

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Rect.h"

#include <cstdint>

namespace ui {

inline constexpr const char* KeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* KeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* KeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* KeyboardDidHideNotification = "UIKeyboardDidHideNotification";

// Keys of the notifications' user info. The frames are dictionaries of x, y, width and
// height in the coordinates of the portrait screen (read them with frameForKey); the
// duration is in seconds and the curve an AnimationCurve number.
inline constexpr const char* KeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* KeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* KeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* KeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

// The on-screen keyboard's stand-in: no keys, only the room it takes and the
// notifications that screens lay themselves out by. It slides in from the bottom edge of
// the interface, which for a landscape interface is a long side of the portrait screen,
// so there its frame is taller than wide. Main thread only.
class Keyboard {
public:
    static constexpr double animationDuration = 0.25;
    // Ease in and out, as a phone's keyboard moves.
    static constexpr int animationCurve = 0;

    static Keyboard& shared();

    // 216 and 162 points on a phone, 264 and 352 on a pad (portrait and landscape).
    static double height(const foundation::DeviceProfile& device, foundation::InterfaceOrientation orientation);
    static gfx::Rect shownFrame(const foundation::DeviceProfile& device, foundation::InterfaceOrientation orientation);
    static gfx::Rect hiddenFrame(const foundation::DeviceProfile& device, foundation::InterfaceOrientation orientation);

    static foundation::Value rectValue(const gfx::Rect& rect);
    // A zero rectangle when the key is missing or not a frame.
    static gfx::Rect frameForKey(const foundation::Value& userInfo, const char* key);

    bool isVisible() const { return _visible; }
    foundation::InterfaceOrientation orientation() const { return _orientation; }
    // The frame while shown, in portrait screen coordinates.
    gfx::Rect frame() const;

    // Posts will-show at once and did-show when the slide has ended. Showing it again while
    // it is up (another field took the keyboard) posts both again, from where it stands.
    void show(const foundation::DeviceProfile& device, foundation::InterfaceOrientation orientation);
    // Nothing when it is not shown.
    void hide();
    // Down at once, without notifications: a test's starting state.
    void reset();

private:
    Keyboard() = default;

    void post(const char* name, const gfx::Rect& begin, const gfx::Rect& end) const;

    bool _visible = false;
    foundation::DeviceProfile _device;
    foundation::InterfaceOrientation _orientation = foundation::InterfaceOrientation::Portrait;
    // Counts shows and hides, so that a did-show or did-hide scheduled before a later
    // change is dropped.
    uint64_t _generation = 0;
};

} // namespace ui
