/*
 * Shows a content controller's view in a panel on an overlay that covers the window. Both ways of
 * presenting end in present(), which sets up the overlay and calls place(); place() runs again
 * when the overlay is laid out or the content size changes. Dismissal moves the state from
 * Presented through Dismissing to Dismissed, with the middle step lasting as long as the fade. A
 * list of shown popovers keeps each one alive until finishDismissal() takes it out.
 */
#include "platform/ui/PopoverController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PopoverPanel.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace ui {

// The clear cover of the whole window under the panel: a touch that lands on it (outside
// the panel) closes the popover; it places the panel again whenever the window's size
// changes.
class PopoverOverlay : public View {
public:
    explicit PopoverOverlay(const gfx::Rect& frame) : View(frame)
    {
        setBackgroundColor(std::nullopt);
        setOpaque(false);
        setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    }

    // Touches in the panel that its content leaves unhandled come up the responder chain
    // too; only those that began on the overlay itself close the popover.
    void touchesBegan(const TouchSet& touches, const Event*) override
    {
        bool outside = std::any_of(touches.begin(), touches.end(),
            [this](const std::shared_ptr<Touch>& touch) { return touch->view().get() == this; });
        if (outside && touchedOutside)
            touchedOutside();
    }

    void layoutSubviews() override
    {
        if (sizeChanged)
            sizeChanged();
    }

    std::shared_ptr<PopoverPanel> panel = PopoverPanel::make();
    std::function<void()> touchedOutside;
    std::function<void()> sizeChanged;
};

namespace {

// These strong pointers let a popover stay up even if the caller drops its own pointer after
// presenting it.
std::vector<std::shared_ptr<PopoverController>>& shownPopovers()
{
    static std::vector<std::shared_ptr<PopoverController>> popovers;
    return popovers;
}

// Searches depth first and returns the first view that a toolbar reports for the item, or null if
// no toolbar below this view shows it.
std::shared_ptr<View> viewShowingItem(View& view, const BarButtonItem& item)
{
    if (auto* toolbar = dynamic_cast<Toolbar*>(&view)) {
        if (auto shown = toolbar->viewForItem(item))
            return shown;
    }
    for (const auto& subview : view.subviews()) {
        if (auto shown = viewShowingItem(*subview, item))
            return shown;
    }
    return nullptr;
}

} // namespace

std::shared_ptr<PopoverController> PopoverController::initWithContentViewController(std::shared_ptr<ViewController> content)
{
    return std::make_shared<PopoverController>(std::move(content));
}

PopoverController::PopoverController(std::shared_ptr<ViewController> content) : _content(std::move(content)) {}

PopoverController::~PopoverController() = default;

void PopoverController::setPopoverContentSize(gfx::Size size)
{
    _contentSize = size;
    // Outside the Presented state the size is only stored, and the next place() uses it.
    if (_state == State::Presented)
        place();
}

PopoverArrowDirection PopoverController::popoverArrowDirection() const
{
    if (_state != State::Presented || !_overlay)
        return PopoverArrowDirectionUnknown;
    return _overlay->panel->placement().arrowDirection;
}

std::shared_ptr<PopoverPanel> PopoverController::panel() const
{
    // The panel is still given out during the fade, whereas popoverArrowDirection() already
    // answers Unknown by then.
    return _overlay && _state != State::Dismissed ? _overlay->panel : nullptr;
}

void PopoverController::presentPopoverFromBarButtonItem(const std::shared_ptr<BarButtonItem>& item,
    unsigned permittedArrowDirections, bool animated)
{
    auto window = Window::keyWindow();
    // A null item or the lack of a key window ends in the same logged refusal as an item that is
    // not found.
    auto shown = item && window ? viewShowingItem(*window, *item) : nullptr;
    if (!shown) {
        foundation::log("a popover from a bar button item needs the item shown in a toolbar of the key window");
        return;
    }
    presentPopoverFromRect(shown->bounds(), shown, permittedArrowDirections, animated);
}

void PopoverController::presentPopoverFromRect(const gfx::Rect& rect, const std::shared_ptr<View>& view,
    unsigned permittedArrowDirections, bool animated)
{
    auto window = view ? view->window() : nullptr;
    if (!window) {
        foundation::log("a popover needs an anchor in a window");
        return;
    }
    present(window, view, rect, permittedArrowDirections, animated);
}

void PopoverController::present(const std::shared_ptr<View>& window, const std::shared_ptr<View>& anchorView,
    const gfx::Rect& anchor, unsigned permitted, bool animated)
{
    // This needs the popover to be owned by a shared pointer, as initWithContentViewController()
    // arranges.
    auto self = shared_from_this();
    // Presenting again during a fade-out drops the fading overlay at once and builds a new one
    // below. A popover that is already presented keeps its overlay and only gets a new anchor.
    if (_overlay && _state == State::Dismissing)
        _overlay->removeFromSuperview();
    if (!_overlay || _state != State::Presented) {
        _overlay = std::make_shared<PopoverOverlay>(window->bounds());
        _overlay->addSubview(_overlay->panel);
        std::weak_ptr<PopoverController> weak = self;
        // The popover owns the overlay, so the overlay's callbacks hold it weakly; strong pointers
        // would keep both alive for good.
        _overlay->touchedOutside = [weak] {
            if (auto popover = weak.lock())
                popover->dismiss(true, true);
        };
        _overlay->sizeChanged = [weak] {
            if (auto popover = weak.lock())
                popover->place();
        };
    }
    // Each presentation gets a new number, so the completion of an earlier fade can be told from
    // the current one. After dismissing 1, presenting 2 and dismissing again, the state alone
    // would let the first completion cut the second fade short.
    ++_presentation;
    _state = State::Presented;
    if (std::find(shownPopovers().begin(), shownPopovers().end(), self) == shownPopovers().end())
        shownPopovers().push_back(self);
    _anchorView = anchorView;
    _anchor = anchor;
    _permitted = permitted;
    // This holds for a new overlay and for one that moves to another window; otherwise the overlay
    // stays where it is.
    if (_overlay->superview() != window) {
        _overlay->setFrame(window->bounds());
        window->addSubview(_overlay);
    }
    if (_content)
        _overlay->panel->setContentView(_content->view());
    place();
    if (!animated) {
        _overlay->setAlpha(1);
        return;
    }
    _overlay->setAlpha(0);
    View::animateWithDuration(fadeDuration, [&] { _overlay->setAlpha(1); });
}

// The area the panel keeps to: the window less a margin, and below the status bar.
void PopoverController::place()
{
    if (!_overlay)
        return;
    gfx::Rect area = _overlay->bounds().insetBy(margin, margin);
    if (!Application::shared().isStatusBarHidden()) {
        // The larger of the two edges wins, and the height shrinks to keep the bottom edge. With a
        // margin of 10, a status bar of 20 and bounds of 320 by 480, the area goes from y 10 and
        // height 460 to y 20 and height 450.
        double top = std::max(area.minY(), _overlay->bounds().minY() + StatusBar::height);
        area = {area.minX(), top, area.width(), area.maxY() - top};
    }
    // The anchor is converted afresh each time, since its view may have moved. Once that view is
    // gone, the last converted rectangle still serves.
    if (auto anchorView = _anchorView.lock())
        _anchorInWindow = _overlay->convertRectFromView(_anchor, anchorView.get());
    _overlay->panel->setPlacement(PopoverPlacement::place(_anchorInWindow, area, _contentSize, _permitted));
}

void PopoverController::dismissPopoverAnimated(bool animated)
{
    // A dismissal asked for by code passes false, so the delegate hears only of those caused by a
    // touch outside the panel.
    dismiss(animated, false);
}

void PopoverController::dismiss(bool animated, bool byReader)
{
    // Further calls during the fade are ignored, so the delegate cannot be told twice of one
    // dismissal.
    if (_state != State::Presented)
        return;
    _state = State::Dismissing;
    if (!animated) {
        finishDismissal(byReader);
        return;
    }
    // The animation's completion holds the popover, which stays until it has gone.
    View::animateWithDuration(
        fadeDuration, [&] { _overlay->setAlpha(0); },
        [self = shared_from_this(), presentation = _presentation, byReader](bool) {
            if (self->_presentation == presentation && self->_state == State::Dismissing)
                self->finishDismissal(byReader);
        });
}

void PopoverController::finishDismissal(bool byReader)
{
    // Erasing the popover from the list may release its last other owner; this pointer keeps it
    // alive to the end of the method.
    auto self = shared_from_this();
    _state = State::Dismissed;
    if (_overlay) {
        // The content view is taken out of the panel before the overlay goes, so it does not stay
        // attached to a discarded panel.
        _overlay->panel->setContentView(nullptr);
        _overlay->removeFromSuperview();
        _overlay.reset();
    }
    std::erase(shownPopovers(), self);
    // The delegate is called last, when the state, overlay and list are already cleared, so it can
    // present the popover again from within the call.
    if (byReader) {
        if (auto delegate = _delegate.lock())
            delegate->popoverControllerDidDismissPopover(*this);
    }
}

} // namespace ui
