/*
 * Keeps a stack of controllers in the inherited child list, the last being the top, and shows the
 * top one's view under a bar. The stack changes first, and transition() then brings the bar items,
 * the views and the appearance calls into line with it. _shown names the controller whose view is
 * on display and _pendingFinish holds the closing steps of a running slide; layoutContent() reads
 * both to decide whether it may place the view. Before the view is loaded only the stack, the bar
 * items and _shown change, and loadView() builds the display from them.
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/Screen.h"

#include <algorithm>

namespace ui {

namespace {

// The navigation controller's own view: it places the bar and the top controller's view
// whenever it is laid out.
class NavigationContainerView final : public View {
public:
    NavigationContainerView(const gfx::Rect& frame, std::weak_ptr<ViewController> owner)
        : View(frame)
        , _owner(std::move(owner))
    {
    }

    void layoutSubviews() override
    {
        // The container holds its controller weakly, because the controller owns this view and a
        // strong pointer back would keep both alive.
        if (auto owner = std::static_pointer_cast<NavigationController>(_owner.lock()))
            owner->layoutContent();
    }

private:
    std::weak_ptr<ViewController> _owner;
};

} // namespace

void NavigationController::loadView()
{
    auto container = std::make_shared<NavigationContainerView>(Screen::main().bounds(), weak_from_this());
    container->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    container->setClipsToBounds(true);
    // The view is set first: layoutContent() does nothing until isViewLoaded() is true.
    setView(container);
    auto bar = navigationBar();
    container->addSubview(bar);
    if (auto top = topViewController()) {
        _shown = top;
        auto topView = top->view();
        container->insertSubviewBelowSubview(topView, bar);
    }
    layoutContent();
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar()
{
    // The bar is made on first use, which may come before the view is loaded. _bar is assigned
    // before updateBarItems(), which returns early without a bar, so items pushed earlier still
    // reach it.
    if (!_bar) {
        _bar = std::make_shared<NavigationBar>(gfx::Rect(0, 0, Screen::main().bounds().width(), NavigationBar::height));
        _bar->setAutoresizingMask(ViewAutoresizingFlexibleWidth);
        // The bar belongs to this controller, so its back action takes a weak pointer; a strong
        // one would form a cycle.
        _bar->setBackAction([weak = weak_from_this()] {
            if (auto self = std::static_pointer_cast<NavigationController>(weak.lock()))
                self->popViewControllerAnimated(true);
        });
        updateBarItems();
    }
    return _bar;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    if (hidden == _barHidden)
        return;
    _barHidden = hidden;
    if (!isViewLoaded())
        return;
    if (animated)
        View::animateWithDuration(0.2, [&] { layoutContent(); });
    else
        layoutContent();
}

gfx::Rect NavigationController::contentFrame()
{
    gfx::Rect box = view()->bounds();
    // A hidden or translucent bar leaves the whole bounds to the content. Otherwise the bar's 44
    // points come off the top: bounds of 320 by 480 give a frame at y 44 with height 436.
    if (_barHidden || navigationBar()->isTranslucent())
        return box;
    return {box.minX(), box.minY() + NavigationBar::height, box.width(), box.height() - NavigationBar::height};
}

void NavigationController::layoutContent()
{
    if (!isViewLoaded())
        return;
    gfx::Rect box = view()->bounds();
    auto bar = navigationBar();
    bar->setHidden(_barHidden);
    bar->setFrame({box.minX(), box.minY(), box.width(), NavigationBar::height});
    // During a slide the animation owns the frame of the incoming view, so it is left alone here.
    // The closing steps call this method again once _pendingFinish is empty, which puts the view
    // in its final place.
    if (_shown && _shown->isViewLoaded() && !_pendingFinish)
        _shown->view()->setFrame(contentFrame());
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const
{
    // _shown comes before the top of the stack because the stack is changed before transition()
    // runs; in between, the controller on display may no longer be the top.
    if (_shown)
        return {_shown};
    if (auto top = topViewController())
        return {top};
    return {};
}

std::shared_ptr<ViewController> NavigationController::topViewController() const
{
    const auto& stack = viewControllers();
    return stack.empty() ? nullptr : stack.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const
{
    auto top = topViewController();
    if (top && top->presentedViewController())
        return top->presentedViewController();
    return top;
}

bool NavigationController::shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation)
{
    auto top = topViewController();
    return top ? top->shouldAutorotateToInterfaceOrientation(orientation)
               : ViewController::shouldAutorotateToInterfaceOrientation(orientation);
}

void NavigationController::updateBarItems()
{
    // Without a bar there is nothing to update; navigationBar() fills in the items when it makes
    // one.
    if (!_bar)
        return;
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (const auto& controller : viewControllers())
        items.push_back(controller->navigationItemPointer());
    _bar->setItems(std::move(items));
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated)
{
    // Null entries are dropped, and a list with nothing left leaves the current stack untouched.
    std::erase(controllers, nullptr);
    if (controllers.empty())
        return;
    auto from = topViewController();
    // The loop runs over a copy, since removing a controller from its parent changes the list
    // being read.
    for (const auto& old : std::vector(viewControllers())) {
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end())
            old->removeFromParentViewController();
    }
    for (const auto& controller : controllers) {
        // Controllers that stay are also removed and added again, so that the child list takes the
        // order of the new one.
        controller->removeFromParentViewController();
        addChildViewController(controller);
    }
    auto to = controllers.back();
    // With the same controller on top the display stays as it is and only the bar items need
    // renewing: going from A, B, C to A, C drops B without any slide.
    if (from == to) {
        updateBarItems();
        return;
    }
    transition(from, to, true, animated);
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated)
{
    // Null, the controller itself and a controller already on the stack are refused, so each
    // controller appears on it at most once.
    if (!controller || controller.get() == this)
        return;
    const auto& stack = viewControllers();
    if (std::find(stack.begin(), stack.end(), controller) != stack.end())
        return;
    // The old top is read before the child is added, because afterwards topViewController() gives
    // the new one.
    auto from = topViewController();
    addChildViewController(controller);
    transition(from, controller, true, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated)
{
    if (viewControllers().size() < 2)
        return nullptr;
    auto popped = topViewController();
    // Removal comes before the transition, so that topViewController() then gives the controller
    // being returned to.
    popped->removeFromParentViewController();
    transition(popped, topViewController(), false, animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated)
{
    std::vector<std::shared_ptr<ViewController>> popped;
    const auto& stack = viewControllers();
    auto found = std::find(stack.begin(), stack.end(), controller);
    if (found == stack.end() || found + 1 == stack.end())
        return popped;
    // The popped controllers are copied out before any is removed, as removal changes the stack
    // that the iterator points into. They are returned from lower to upper: popping A, B, C, D to
    // B gives C, D, and only D and B take part in the transition.
    popped.assign(found + 1, stack.end());
    auto from = topViewController();
    for (const auto& gone : popped)
        gone->removeFromParentViewController();
    transition(from, controller, false, animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    if (viewControllers().empty())
        return {};
    return popToViewController(viewControllers().front(), animated);
}

void NavigationController::finishPendingTransition()
{
    if (!_pendingFinish)
        return;
    // The steps are taken out of the member before they run. A nested call then finds nothing to
    // run twice, and their layoutContent() call is free to set the final frame.
    auto finish = std::move(_pendingFinish);
    _pendingFinish = {};
    finish();
}

void NavigationController::transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
    bool forward, bool animated)
{
    // A slide still running is closed first, so its end calls come before the begin calls of this
    // change.
    finishPendingTransition();
    updateBarItems();
    if (!to || !isViewLoaded()) {
        _shown = to;
        return;
    }
    // While the navigation controller itself is still appearing, the new top controller
    // begins appearing now and ends with it.
    bool onScreen = isAppeared() || isAppearing();
    auto container = view();
    auto toView = to->view();
    if (auto delegate = _delegate.lock())
        delegate->willShowViewController(*this, *to, animated);
    if (onScreen && from)
        from->beginAppearanceTransition(false, animated);
    if (onScreen)
        to->beginAppearanceTransition(true, animated);
    _shown = to;

    gfx::Rect frame = contentFrame();
    toView->setFrame(frame);
    container->insertSubviewBelowSubview(toView, navigationBar());

    // This closure may be stored in _pendingFinish, so it holds the navigation controller weakly
    // to avoid a cycle. It holds both children strongly, because a popped one may have no other
    // owner left.
    auto finish = [weak = weak_from_this(), from, to, onScreen, animated] {
        auto self = std::static_pointer_cast<NavigationController>(weak.lock());
        if (!self)
            return;
        if (onScreen && from)
            from->endAppearanceTransition();
        // The old view is removed only if it still sits in this container; one that has been moved
        // elsewhere meanwhile is left there.
        if (from && from != to && from->isViewLoaded() && from->view()->superview() == self->view())
            from->view()->removeFromSuperview();
        if (onScreen && self->isAppeared())
            to->endAppearanceTransition();
        self->layoutContent();
        if (auto delegate = self->_delegate.lock())
            delegate->didShowViewController(*self, *to, animated);
    };
    // Without a visible old view to slide out, or without animation, the closing steps run at
    // once, including the delegate's did-show call.
    if (!animated || !from || !onScreen || !from->isViewLoaded()) {
        finish();
        return;
    }
    auto fromView = from->view();
    double width = frame.width();
    // With a width of 320, a push starts the new view at x 320 and moves the old one to -320; a
    // pop starts it at -320 and moves the old one to 320.
    toView->setFrame(frame.offsetBy(forward ? width : -width, 0));
    _pendingFinish = finish;
    // The number ties a completion to its own slide. If slide 1 is closed early by slide 2, the
    // late completion of slide 1 finds 2 in the member and leaves slide 2 running.
    uint64_t generation = ++_transitionGeneration;
    View::animateWithDuration(
        transitionDuration,
        [&] {
            toView->setFrame(frame);
            fromView->setFrame(fromView->frame().offsetBy(forward ? -width : width, 0));
        },
        [weak = weak_from_this(), generation](bool) {
            auto self = std::static_pointer_cast<NavigationController>(weak.lock());
            if (self && generation == self->_transitionGeneration)
                self->finishPendingTransition();
        });
}

} // namespace ui
