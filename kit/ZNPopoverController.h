#pragma once

#include "kit/ZNPopoverArrowDirection.h"
#include "kit/ZNPopoverView.h"
#include "kit/ZNTouchView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Device.h"
#include "platform/ui/DismissiblePopover.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class ZNPopoverController;

inline constexpr const char* ZNNewPopoverPresentedNotification = "ZNNewPopoverPresented";

class ZNPopoverControllerDelegate {
public:
    virtual ~ZNPopoverControllerDelegate() = default;
    // After the popover's view has been removed, once per dismissal.
    virtual void popoverControllerDidDismissPopover(ZNPopoverController&) {}
    // Another popover was presented while this one exists.
    virtual void presentedNewPopoverController(ZNPopoverController& /*newPopover*/,
        ZNPopoverController& /*shouldDismissVisiblePopover*/) {}
};

// A content controller shown in a floating panel with an arrow that points at a source
// view, on phones as well as tablets. The popover's view lies over the first window's
// first subview: a clear touch view (a touch on it, outside the panel, closes the popover)
// holding the panel. The panel goes on the side of the source view with the most room and
// is kept inside the screen; it fades in and out in 0.2 s, follows device rotation and the
// content controller's title, and the delegate hears of every dismissal.
//
// A popover is presented, dismissing or dismissed: closing it while it fades out or after
// it has gone does nothing, so the delegate hears of each presentation's end once. It keeps
// itself alive during its fades and its presentation; the delegate, the window and the
// parent view are weak references. Always made through initWithViewController. Main
// thread only.
class ZNPopoverController : public ui::ViewController, public ui::DismissiblePopover {
public:
    static constexpr double fadeDuration = 0.2;

    static std::shared_ptr<ZNPopoverController> initWithViewController(std::shared_ptr<ui::ViewController> viewController,
        std::weak_ptr<ZNPopoverControllerDelegate> delegate = {});
    ZNPopoverController();
    ~ZNPopoverController() override;

    void presentPopoverFromView(const std::shared_ptr<ui::View>& view);
    void presentPopoverFromPoint(gfx::Point point);
    void dismissPopoverAnimated(bool animated) override;
    void dismissPopoverAnimated(bool animated, std::function<void()> completion);

    // The anchor point for the source view, by the panel's current arrow.
    gfx::Point originFromView(const ui::View& view) const;
    // Places the panel for the source view (or, without one, the origin) and answers its
    // frame.
    gfx::Rect bestArrowDirectionAndFrameFromView(const std::shared_ptr<ui::View>& view);
    void setupView();
    double parentWidth() const;
    double parentHeight() const;

    void setShadowsHidden(bool hidden);
    bool border() const { return _border; }
    void setBorder(bool border);
    int tint() const;
    void setTint(int tint);
    double alpha() const { return _alpha; }
    void setAlpha(double alpha);
    gfx::Size contentSize() const { return _contentSize; }
    void setContentSize(gfx::Size size) { _contentSize = size; }
    gfx::Point origin() const { return _origin; }
    void setOrigin(gfx::Point origin) { _origin = origin; }
    unsigned arrowDirection() const { return _arrowDirection; }
    void setArrowDirection(unsigned direction) { _arrowDirection = direction; }
    std::shared_ptr<ZNPopoverControllerDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<ZNPopoverControllerDelegate> delegate) { _delegate = std::move(delegate); }
    const std::shared_ptr<ZNPopoverView>& contentView() const { return _contentView; }
    const std::shared_ptr<ZNTouchView>& touchView() const { return _touchView; }
    const std::shared_ptr<ui::ViewController>& viewController() const { return _viewController; }
    // Shown from its presentation until its dismissal begins.
    bool isPresented() const { return _state == State::Presented; }

    bool shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation) override;

private:
    enum class State { Dismissed, Presented, Dismissing };

    void addObservers();
    void removeObservers();
    void dismissPopover();
    void deviceOrientationDidChange();
    void willPresentNewPopover(const foundation::Notification& notification);
    void contentTitleChanged();
    std::shared_ptr<ZNPopoverController> self();

    std::shared_ptr<ZNTouchView> _touchView;
    std::shared_ptr<ZNPopoverView> _contentView;
    std::shared_ptr<ui::ViewController> _viewController;
    std::weak_ptr<ui::Window> _window;
    std::weak_ptr<ui::View> _parentView;
    std::shared_ptr<ui::View> _fromView;
    ui::DeviceOrientation _deviceOrientation = ui::DeviceOrientation::Unknown;
    bool _shadowsHidden = false;
    std::optional<gfx::Color> _shadowColor;
    std::weak_ptr<ZNPopoverControllerDelegate> _delegate;
    gfx::Size _contentSize{200, 300};
    gfx::Point _origin;
    unsigned _arrowDirection = ZNPopoverArrowDirectionAny;
    bool _border = true;
    double _alpha = 1;

    State _state = State::Dismissed;
    // Each presentation gets a number, so that a fade-out that a new presentation has
    // overtaken ends nothing.
    uint64_t _presentation = 0;
    bool _observing = false;
    foundation::ObservationToken _orientationObservation;
    foundation::ObservationToken _newPopoverObservation;
    uint64_t _titleObservation = 0;
};
