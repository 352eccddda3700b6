/*
 * Hosts a view controller's view in an arrowed panel and runs its life from presentation to
 * dismissal. The factory builds the view tree and starts the observers. Presenting attaches that
 * tree to a parent, sizes and places it through setupView, fades it in and posts a notification,
 * which other live popovers hand to their delegates. Rotation can run the same placement again.
 * _state and _presentation together decide which dismissal calls and which fade endings still
 * count.
 */
#include "kit/ZNPopoverController.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusBar.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The live popovers, so that the object of a "ZNNewPopoverPresented" notification can be
// told from any other pointer before it is used.
std::vector<ZNPopoverController*>& livePopovers()
{
    // The entries are bare pointers that own nothing: the constructor adds one and the destructor
    // erases it, so a destroyed popover is no longer listed.
    static std::vector<ZNPopoverController*> popovers;
    return popovers;
}

bool systemVersionBelowSix()
{
    return std::strtod(foundation::DeviceProfile::current().systemVersion.c_str(), nullptr) < 6.0;
}

} // namespace

std::shared_ptr<ZNPopoverController> ZNPopoverController::initWithViewController(
    std::shared_ptr<ui::ViewController> viewController, std::weak_ptr<ZNPopoverControllerDelegate> delegate)
{
    // A shared_ptr must own the object before addObservers runs, because self() there uses
    // shared_from_this, which throws inside a constructor. This setup therefore cannot move into
    // ZNPopoverController().
    auto popover = std::make_shared<ZNPopoverController>();
    popover->_delegate = std::move(delegate);
    // Observing starts at creation, and the panel shows no arrow until its first placement.
    popover->addObservers();
    popover->setAlpha(1.0);
    auto view = popover->view();
    view->setUserInteractionEnabled(true);

    popover->_touchView = std::make_shared<ZNTouchView>(view->bounds());
    popover->_touchView->setBackgroundColor(gfx::Color::clear());
    popover->_touchView->setOpaque(false);
    popover->_touchView->setClipsToBounds(false);
    view->addSubview(popover->_touchView);
    // The popover owns the touch view and the touch view holds this block, so a strong capture
    // would be a cycle that keeps both alive.
    popover->_touchView->setTouchedOutsideBlock([weak = std::weak_ptr<ZNPopoverController>(popover)] {
        if (auto self = weak.lock())
            self->dismissPopoverAnimated(true);
    });

    popover->_contentView = ZNPopoverView::initWithFrame({0, 0, 200, 300});
    popover->_viewController = std::move(viewController);
    popover->_touchView->addSubview(popover->_contentView);
    auto content = popover->_viewController ? popover->_viewController->view() : nullptr;
    popover->_contentView->addContentView(content);

    constexpr unsigned flexible = ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight;
    if (content)
        content->setAutoresizingMask(flexible);
    view->setAutoresizingMask(flexible);
    popover->_touchView->setAutoresizingMask(flexible);
    view->setClipsToBounds(false);
    popover->_contentView->setClipsToBounds(false);

    if (popover->_viewController) {
        popover->_contentView->setTitle(popover->_viewController->title());
        // The number is kept so that removeObservers can unregister from a controller that
        // outlives the popover. The capture is weak because the popover owns this controller.
        popover->_titleObservation = popover->_viewController->addTitleObserver(
            [weak = std::weak_ptr<ZNPopoverController>(popover)](ui::ViewController&) {
                if (auto self = weak.lock())
                    self->contentTitleChanged();
            });
    }
    return popover;
}

ZNPopoverController::ZNPopoverController()
{
    livePopovers().push_back(this);
}

ZNPopoverController::~ZNPopoverController()
{
    removeObservers();
    std::erase(livePopovers(), this);
}

std::shared_ptr<ZNPopoverController> ZNPopoverController::self()
{
    return std::static_pointer_cast<ZNPopoverController>(shared_from_this());
}

void ZNPopoverController::addObservers()
{
    auto& device = ui::Device::current();
    device.beginGeneratingDeviceOrientationNotifications();
    // Records one outstanding begin call, so that removeObservers makes a single matching end
    // call, and none for a popover that never started observing.
    _observing = true;
    auto& center = foundation::NotificationCenter::defaultCenter();
    std::weak_ptr<ZNPopoverController> weak = self();
    _orientationObservation = center.addObserver(ui::DeviceOrientationDidChangeNotification, nullptr,
        [weak](const foundation::Notification&) {
            if (auto popover = weak.lock())
                popover->deviceOrientationDidChange();
        });
    _newPopoverObservation = center.addObserver(ZNNewPopoverPresentedNotification, nullptr,
        [weak](const foundation::Notification& notification) {
            if (auto popover = weak.lock())
                popover->willPresentNewPopover(notification);
        });
    _deviceOrientation = device.orientation();
}

void ZNPopoverController::removeObservers()
{
    if (_observing)
        ui::Device::current().endGeneratingDeviceOrientationNotifications();
    _observing = false;
    _orientationObservation.remove();
    _newPopoverObservation.remove();
    if (_viewController && _titleObservation)
        _viewController->removeTitleObserver(_titleObservation);
    _titleObservation = 0;
}

void ZNPopoverController::contentTitleChanged()
{
    if (!_contentView || !_viewController)
        return;
    _contentView->setTitle(_viewController->title());
    _contentView->setNeedsDisplay();
}

void ZNPopoverController::presentPopoverFromView(const std::shared_ptr<ui::View>& view)
{
    _fromView = view;
    // This point is only a first value: when there is a source view, placement replaces _origin
    // with that view's centre.
    presentPopoverFromPoint(view ? originFromView(*view) : _origin);
}

gfx::Point ZNPopoverController::originFromView(const ui::View& view) const
{
    // The result is the middle of the edge the arrow touches, in the coordinates of the source
    // view's superview. A panel with an upward arrow hangs below its source, so a frame of (100,
    // 50, 40, 20) gives (120, 70).
    gfx::Rect frame = view.frame();
    switch (_contentView ? _contentView->arrowDirection() : 0) {
    case ZNPopoverArrowDirectionUp:
    case ZNPopoverArrowDirectionNone:
        return {frame.midX(), frame.maxY()};
    case ZNPopoverArrowDirectionDown:
        return {frame.midX(), frame.minY()};
    case ZNPopoverArrowDirectionLeft:
        return {frame.maxX(), frame.midY()};
    case ZNPopoverArrowDirectionRight:
        return {frame.minX(), frame.midY()};
    default:
        // Before the first placement: the placement works from the kept source view.
        return frame.center();
    }
}

void ZNPopoverController::presentPopoverFromPoint(gfx::Point point)
{
    // Kept for the whole presentation: a dismissal inside it may let the owner go.
    auto keep = self();
    // The new number cancels the ending of any earlier fade-out. _state must be Presented before
    // the branch without a window, since dismissal ignores a popover in any other state.
    ++_presentation;
    _state = State::Presented;
    _origin = point;
    auto view = this->view();
    if (!_border && _viewController) {
        _viewController->setTitle({});
        _viewController->view()->setClipsToBounds(true);
    }
    auto parent = _parentView.lock();
    _contentView->setRelativeOrigin(parent ? _contentView->convertPointFromView(point, parent.get()) : gfx::Point());
    view->removeFromSuperview();

    auto windows = ui::Window::windows();
    if (!windows.empty()) {
        _parentView.reset();
        auto window = windows.front();
        _window = window;
        if (!window->subviews().empty()) {
            auto newParent = window->subviews().front();
            _parentView = newParent;
            newParent->addSubview(view);
        }
    } else {
        // Nowhere to show it: it ends at once and its delegate hears of it, and the rest of
        // the presentation still runs.
        dismissPopoverAnimated(false);
    }
    // Must follow the attachment above: the size is read from _parentView, and the source view's
    // position is converted into this view.
    setupView();
    view->setAlpha(0);
    // Fades to _alpha and not to 1, so an opacity set through setAlpha is kept. The block captures
    // a local by reference and must run before this function returns.
    ui::View::animateWithDuration(fadeDuration, [&] { view->setAlpha(_alpha); });
    foundation::NotificationCenter::defaultCenter().post(ZNNewPopoverPresentedNotification, this);
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(_viewController)) {
        auto bar = navigation->navigationBar();
        gfx::Rect frame = bar->frame();
        bar->setFrame({frame.minX(), 0, frame.width(), frame.height()});
    }
}

void ZNPopoverController::dismissPopoverAnimated(bool animated)
{
    dismissPopoverAnimated(animated, {});
}

void ZNPopoverController::dismissPopoverAnimated(bool animated, std::function<void()> completion)
{
    // A call made while the popover is fading out or already gone ends here, and its completion is
    // dropped uncalled.
    if (_state != State::Presented)
        return;
    _state = State::Dismissing;
    auto keep = self();
    if (!animated) {
        dismissPopover();
        if (completion)
            completion();
        return;
    }
    // The fade holds the popover until it has ended.
    ui::View::animateWithDuration(
        fadeDuration, [&] { view()->setAlpha(0); },
        [keep, presentation = _presentation, completion = std::move(completion)](bool) {
            // The state alone would not be enough. After present, dismiss, present and dismiss
            // within 0.2 s, the first fade ends while _state is Dismissing again, but its number 1
            // differs from the current 2, so the second fade runs on undisturbed.
            if (keep->_presentation != presentation || keep->_state != State::Dismissing)
                return;
            keep->dismissPopover();
            if (completion)
                completion();
        });
}

void ZNPopoverController::dismissPopover()
{
    // The delegate may release the last outside reference, so the object is held until the resets
    // below are done.
    auto keep = self();
    _state = State::Dismissed;
    view()->removeFromSuperview();
    if (auto delegate = _delegate.lock())
        delegate->popoverControllerDidDismissPopover(*this);
    _window.reset();
    _parentView.reset();
}

void ZNPopoverController::setupView()
{
    auto view = this->view();
    view->setFrame({0, 0, parentWidth(), parentHeight()});
    _touchView->setFrame(view->bounds());
    bestArrowDirectionAndFrameFromView(_fromView);
    _contentView->setNeedsDisplay();
    _touchView->setNeedsDisplay();
}

double ZNPopoverController::parentWidth() const
{
    auto parent = _parentView.lock();
    return parent ? parent->bounds().width() : 0;
}

double ZNPopoverController::parentHeight() const
{
    auto parent = _parentView.lock();
    return parent ? parent->bounds().height() : 0;
}

// Measures the room on each side of the source, sets the panel flush against one side, then fits
// it to the parent. For example, a source of (100, 50, 40, 20) in a 320 by 480 parent has 50
// above, 410 below, 100 left and 180 right. With any direction allowed, 410 beats 180, so the
// default 200 by 300 panel goes below at (20, 70), before the status bar step.
gfx::Rect ZNPopoverController::bestArrowDirectionAndFrameFromView(const std::shared_ptr<ui::View>& view)
{
    const double pw = parentWidth();
    const double ph = parentHeight();
    const double cw = _contentSize.width;
    const double ch = _contentSize.height;
    const unsigned allowed = _arrowDirection;

    gfx::Rect source(_origin, gfx::Size());
    if (view) {
        auto superview = view->superview();
        gfx::Point origin = superview ? superview->convertPointToView(view->frame().origin, this->view().get()) : gfx::Point();
        source = {origin, view->frame().size};
    }
    const double x0 = source.minX(), y0 = source.minY(), vw = source.width(), vh = source.height();
    const double above = y0;
    const double below = ph - (y0 + vh);
    const double left = x0;
    const double right = pw - (x0 + vw);
    const double maxV = std::max(above, below);
    const double maxH = std::max(left, right);

    const bool vertical = allowed == ZNPopoverArrowDirectionUp || allowed == ZNPopoverArrowDirectionDown
        || allowed == ZNPopoverArrowDirectionNone || allowed == (ZNPopoverArrowDirectionNone | ZNPopoverArrowDirectionUp | ZNPopoverArrowDirectionDown)
        || (allowed == ZNPopoverArrowDirectionAny && maxV >= maxH);
    unsigned arrow;
    gfx::Rect frame;
    if (vertical) {
        // An arrow is named for where it points, so a panel above its source gets Down. Equal room
        // above and below also leads here.
        if (above >= below || allowed == ZNPopoverArrowDirectionDown) {
            arrow = ZNPopoverArrowDirectionDown;
            frame = {x0 + vw / 2 - cw / 2, y0 - ch, cw, ch};
        } else {
            arrow = ZNPopoverArrowDirectionUp;
            frame = {x0 + vw / 2 - cw / 2, y0 + vh, cw, ch};
        }
    } else if ((right > left && allowed != ZNPopoverArrowDirectionRight) || allowed == ZNPopoverArrowDirectionLeft) {
        arrow = ZNPopoverArrowDirectionLeft;
        frame = {x0 + vw, y0 + vh / 2 - ch / 2, cw, ch};
    } else {
        arrow = ZNPopoverArrowDirectionRight;
        frame = {x0 - cw, y0 + vh / 2 - ch / 2, cw, ch};
    }

    double x = frame.minX(), y = frame.minY(), w = frame.width(), h = frame.height();
    if (x + w > pw)
        x = pw - w;
    else if (x < 0)
        x = 0;
    // The overhang is cut from the height so that the lower edge stays against the source: y = -30
    // and h = 300 become y = 0 and h = 270.
    if (y < 0) {
        h += y;
        y = 0;
    }
    // Only a panel just moved to x = 0 can still be too wide. With x = -150, w = 200 and a parent
    // 100 wide, x becomes 0 and the width is cut to 100.
    if (x + w > pw)
        w = pw - x;
    if (y + h > ph)
        h = ph - y;
    // The panel moves below the status bar without losing height, as it always has.
    if (!ui::Application::shared().isStatusBarHidden() && y <= ui::StatusBar::height)
        y += ui::StatusBar::height;
    frame = {x, y, w, h};

    // The direction goes before the frame: setFrame lays out the title and hosted view by the
    // direction then stored, while setArrowDirection itself only asks for a redraw.
    _contentView->setArrowDirection(allowed == ZNPopoverArrowDirectionNone ? unsigned(ZNPopoverArrowDirectionNone) : arrow);
    _contentView->setFrame(frame);
    _origin = {x0 + vw / 2, y0 + vh / 2};
    auto parent = _parentView.lock();
    // The aim is in the panel's own coordinates, so this follows setFrame. In the example above,
    // the source's centre (120, 60) less the frame origin (20, 70) gives (100, -10); an upward
    // arrow uses only the x.
    _contentView->setRelativeOrigin(
        parent ? _contentView->convertPointFromView(_origin, parent.get()) : _origin - frame.origin);
    return frame;
}

void ZNPopoverController::deviceOrientationDidChange()
{
    _deviceOrientation = ui::Device::current().orientation();
    if (systemVersionBelowSix() && _viewController)
        return;
    ui::View::animateWithDuration(fadeDuration, [this] { setupView(); });
}

void ZNPopoverController::willPresentNewPopover(const foundation::Notification& notification)
{
    // Each popover made by the factory both posts and observes this notification, so it has to
    // pass over its own.
    if (notification.object == this)
        return;
    const auto& live = livePopovers();
    auto found = std::find(live.begin(), live.end(), static_cast<const ZNPopoverController*>(notification.object));
    if (found == live.end())
        return;
    if (auto delegate = _delegate.lock())
        delegate->presentedNewPopoverController(**found, *this);
}

void ZNPopoverController::setShadowsHidden(bool hidden)
{
    auto& layer = *_contentView->layer();
    if (hidden) {
        // Kept only on the way from shown to hidden, so hiding twice keeps the colour.
        if (!_shadowsHidden)
            _shadowColor = layer.shadowColor();
        layer.setShadowOpacity(0);
        layer.setShadowRadius(0);
        layer.setShadowOffset({0, 0});
        layer.setShadowColor(std::nullopt);
    } else {
        // The same three values are set in ZNPopoverView's constructor; change them together, or
        // showing the shadow again would not restore the panel's first look.
        layer.setShadowOpacity(0.7);
        layer.setShadowRadius(5);
        layer.setShadowOffset({-3, 3});
        // Nothing kept (never hidden): the current colour stays.
        if (_shadowsHidden && _shadowColor)
            layer.setShadowColor(_shadowColor);
        _shadowColor.reset();
    }
    _shadowsHidden = hidden;
}

void ZNPopoverController::setBorder(bool border)
{
    _border = border;
    _contentView->setBorder(border);
    _contentView->setNeedsDisplay();
}

int ZNPopoverController::tint() const
{
    return _contentView ? _contentView->tint() : 1;
}

void ZNPopoverController::setTint(int tint)
{
    _contentView->setTint(tint);
    _contentView->setNeedsDisplay();
}

void ZNPopoverController::setAlpha(double alpha)
{
    // This is also the level the fade-in aims for; the fades change the view's alpha and leave
    // _alpha alone.
    _alpha = alpha;
    view()->setAlpha(alpha);
}

bool ZNPopoverController::shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation)
{
    return _viewController ? _viewController->shouldAutorotateToInterfaceOrientation(orientation) : true;
}
