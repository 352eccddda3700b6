#pragma once

#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"
#include "platform/ui/DismissiblePopover.h"
#include "platform/ui/PopoverArrowDirection.h"

#include <memory>

namespace ui {

class BarButtonItem;
class PopoverController;
class PopoverOverlay;
class PopoverPanel;
class View;
class ViewController;

class PopoverControllerDelegate {
public:
    virtual ~PopoverControllerDelegate() = default;
    // The reader closed the popover by touching outside it; its views are gone by now.
    // A dismissal asked for in code is not reported, as on phones.
    virtual void popoverControllerDidDismissPopover(PopoverController&) {}
};

// The system popover: shows a content controller in a panel whose arrow points at an
// anchor (a rectangle in a view, or a toolbar's bar button item), over a clear overlay that
// closes it when the reader touches outside the panel. It fades in and out in 0.2 s. A
// shown popover keeps itself alive until its own dismissal has finished, so its owner may
// let it go at any time, also from the delegate's callback. The delegate is a weak
// reference. Main thread only.
class PopoverController : public DismissiblePopover, public std::enable_shared_from_this<PopoverController> {
public:
    static constexpr double fadeDuration = 0.2;
    static constexpr double margin = 10;

    static std::shared_ptr<PopoverController> initWithContentViewController(std::shared_ptr<ViewController> content);
    explicit PopoverController(std::shared_ptr<ViewController> content);
    ~PopoverController() override;

    const std::shared_ptr<ViewController>& contentViewController() const { return _content; }
    std::shared_ptr<PopoverControllerDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<PopoverControllerDelegate> delegate) { _delegate = std::move(delegate); }

    // The content's size; 320 x 480 unless set. A shown popover is placed again.
    gfx::Size popoverContentSize() const { return _contentSize; }
    void setPopoverContentSize(gfx::Size size);
    // The side the arrow points from while shown; Unknown otherwise.
    PopoverArrowDirection popoverArrowDirection() const;
    bool isPopoverVisible() const { return _state == State::Presented; }

    // Shows the popover at the view that shows the item in a toolbar of the key window;
    // an item shown in no toolbar has no anchor and nothing is shown. The rectangle is in
    // the view's coordinates; a view in no window shows nothing. Presenting a shown
    // popover moves it to the new anchor.
    void presentPopoverFromBarButtonItem(const std::shared_ptr<BarButtonItem>& item, unsigned permittedArrowDirections,
        bool animated);
    void presentPopoverFromRect(const gfx::Rect& rect, const std::shared_ptr<View>& view, unsigned permittedArrowDirections,
        bool animated);
    void dismissPopoverAnimated(bool animated) override;

    // The panel while shown.
    std::shared_ptr<PopoverPanel> panel() const;

private:
    enum class State { Dismissed, Presented, Dismissing };

    void present(const std::shared_ptr<View>& window, const std::shared_ptr<View>& anchorView, const gfx::Rect& anchor,
        unsigned permitted, bool animated);
    void place();
    void dismiss(bool animated, bool byReader);
    void finishDismissal(bool byReader);

    std::shared_ptr<ViewController> _content;
    std::weak_ptr<PopoverControllerDelegate> _delegate;
    gfx::Size _contentSize{320, 480};
    State _state = State::Dismissed;
    // Each presentation gets a number, so that the end of a fade-out that a new
    // presentation has overtaken changes nothing.
    uint64_t _presentation = 0;
    std::shared_ptr<PopoverOverlay> _overlay;
    // The anchor in its view's coordinates, found again at each placement so that the
    // panel follows it when the window turns; and where it was last found, which serves
    // once its view has gone.
    std::weak_ptr<View> _anchorView;
    gfx::Rect _anchor;
    gfx::Rect _anchorInWindow;
    unsigned _permitted = PopoverArrowDirectionAny;
};

} // namespace ui
