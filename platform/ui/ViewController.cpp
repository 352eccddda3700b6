/*
 * Loads a controller's view on demand, tracks its appearance, passes rotation on, and presents and
 * dismisses other controllers. Controllers form trees through weak parent links, and presentation
 * happens between the tops of such trees: the presenter owns the presented controller, which
 * points back weakly. Appearance changes come in pairs, begin then end, forwarded to the children.
 * Presenting and dismissing share one path: set the links and the transition flag, place the
 * views, begin the appearance changes, animate if asked, then let finishPresentation() or
 * finishDismissal() end them and clear the flag.
 */
#include "platform/ui/ViewController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Layouts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double presentationDuration = 0.3;

bool presentsAsSheet(const ViewController& controller)
{
    // Off the pad the sheet styles have no effect here, and the controller covers its presenter.
    auto style = controller.modalPresentationStyle();
    return foundation::DeviceProfile::current().isPad()
        && (style == ModalPresentationStyle::FormSheet || style == ModalPresentationStyle::PageSheet);
}

gfx::Rect sheetFrame(ModalPresentationStyle style, const gfx::Rect& windowBounds)
{
    gfx::Size size = style == ModalPresentationStyle::FormSheet ? gfx::Size(540, 620)
                                                                : gfx::Size(768, windowBounds.height());
    // Sheets shrink to the window and are centred in it. In a 1024 by 768 window a form sheet
    // stays 540 by 620 at x 512 - 270 = 242, y 384 - 310 = 74; in a window 500 wide it becomes 500
    // wide at x 0.
    size.width = std::min(size.width, windowBounds.width());
    size.height = std::min(size.height, windowBounds.height());
    return {windowBounds.midX() - size.width / 2, windowBounds.midY() - size.height / 2, size.width, size.height};
}

// Where an animated presentation starts and an animated dismissal ends.
void placeOffstage(View& view, ModalTransitionStyle style, const gfx::Rect& frame, const gfx::Rect& windowBounds)
{
    // Moves the top edge to the window's bottom edge: with a window ending at 768, a frame
    // starting at 74 moves down by 694. Other styles fade and leave the frame alone.
    if (style == ModalTransitionStyle::CoverVertical)
        view.setFrame(frame.offsetBy(0, windowBounds.maxY() - frame.minY()));
    else
        view.setAlpha(0);
}

void placeOnstage(View& view, ModalTransitionStyle style, const gfx::Rect& frame)
{
    if (style == ModalTransitionStyle::CoverVertical)
        view.setFrame(frame);
    else
        view.setAlpha(1);
}

} // namespace

ViewController::ViewController(std::string nibName, std::shared_ptr<foundation::Bundle> bundle)
    : _nibName(std::move(nibName))
    , _nibBundle(std::move(bundle))
{
}

ViewController::~ViewController()
{
    for (const auto& child : _children)
        child->_parent.reset();
}

std::shared_ptr<View> ViewController::view()
{
    // Asking for the view is what loads it, so code that must not trigger a load reads _view
    // instead.
    loadViewIfNeeded();
    // A view loaded inside the constructor could not name its controller yet.
    if (_view && !_view->viewDelegate())
        _view->setViewDelegate(weak_from_this());
    return _view;
}

void ViewController::loadViewIfNeeded()
{
    // The loading flag stops recursion: a call to view() made while the view is being built gets
    // whatever is set so far, possibly null.
    if (_view || _loading)
        return;
    _loading = true;
    if (!_nibName.empty())
        _view = Layouts::load(_nibName, *this, _nibBundle.get());
    // Reached with an empty layout name, and also when loading the layout gave no view.
    if (!_view)
        loadView();
    _loading = false;
    if (!_view)
        return;
    // The delegate is set and the loading flag cleared before viewDidLoad(), so that hook can use
    // view() normally.
    _view->setViewDelegate(weak_from_this());
    viewDidLoad();
}

void ViewController::loadView()
{
    auto view = std::make_shared<View>(Screen::main().bounds());
    // The screen's size is only a starting point; the mask lets the view follow its superview.
    view->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    _view = view;
}

void ViewController::setView(std::shared_ptr<View> view)
{
    // Cleared only if the old view still names this controller, so a view that another controller
    // has taken over keeps its new delegate. After setting null, the next view() loads again.
    if (_view && _view->viewDelegate().get() == this)
        _view->setViewDelegate({});
    _view = std::move(view);
    if (_view)
        _view->setViewDelegate(weak_from_this());
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        // Repeating a direction is ignored, children included, but reversing one is allowed: a
        // controller that is still appearing can start to disappear without having appeared.
        if (_appearance == Appearance::Appeared || _appearance == Appearance::Appearing)
            return;
        loadViewIfNeeded();
        _appearance = Appearance::Appearing;
        _appearanceAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (_appearance == Appearance::Disappeared || _appearance == Appearance::Disappearing)
            return;
        _appearance = Appearance::Disappearing;
        _appearanceAnimated = animated;
        viewWillDisappear(animated);
    }
    for (const auto& child : childrenForAppearance())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    // Read before the hooks run, since a hook may begin another transition and overwrite it.
    bool animated = _appearanceAnimated;
    if (_appearance == Appearance::Appearing) {
        _appearance = Appearance::Appeared;
        viewDidAppear(animated);
    } else if (_appearance == Appearance::Disappearing) {
        _appearance = Appearance::Disappeared;
        viewDidDisappear(animated);
    } else {
        // With no transition open nothing is called and the children are not told, so a surplus
        // end is harmless.
        return;
    }
    for (const auto& child : childrenForAppearance())
        child->endAppearanceTransition();
}

bool ViewController::hasManagedAppearance() const
{
    // Such a controller gets its appearance calls from its parent or from the presentation code;
    // acting on window changes as well would report them at the wrong moment.
    return !_parent.expired() || !_presenting.expired() || _transitioning;
}

void ViewController::rootViewMovedToWindow(bool inWindow)
{
    if (hasManagedAppearance())
        return;
    // If the view enters and leaves a window within one turn, the leaving part goes straight to
    // disappeared, and the end call still queued from entering then finds nothing to do.
    beginAppearanceTransition(inWindow, false);
    if (!inWindow) {
        endAppearanceTransition();
        return;
    }
    // The view shows from the end of this turn on.
    foundation::RunLoop::main().performAtEndOfTurn([weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->endAppearanceTransition();
    });
}

std::shared_ptr<ViewController> ViewController::controllerOfView(const View& view)
{
    // Null when the view has no delegate or the delegate is a responder of another kind.
    return std::dynamic_pointer_cast<ViewController>(view.viewDelegate());
}

void ViewController::setTitle(std::string title)
{
    _title = std::move(title);
    _navigationItem->setTitle(_title);
    // Iterates over a copy, so an observer may add or remove observers. One removed during the
    // loop is still called this time.
    auto observers = _titleObservers;
    for (const auto& [id, observer] : observers)
        observer(*this);
}

uint64_t ViewController::addTitleObserver(TitleObserver observer)
{
    // An empty observer also uses up an id, so callers can pass any returned id to
    // removeTitleObserver().
    uint64_t id = _nextTitleObserver++;
    if (observer)
        _titleObservers.emplace_back(id, std::move(observer));
    return id;
}

void ViewController::removeTitleObserver(uint64_t observer)
{
    std::erase_if(_titleObservers, [&](const auto& entry) { return entry.first == observer; });
}

std::shared_ptr<NavigationController> ViewController::navigationController() const
{
    // Starts at the parent, so the nearest enclosing navigation controller is found and a
    // navigation controller does not return itself.
    for (auto parent = _parent.lock(); parent; parent = parent->_parent.lock()) {
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(parent))
            return navigation;
    }
    return nullptr;
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child)
{
    if (!child || child.get() == this || child->_parent.lock().get() == this)
        return;
    // Must come before the new parent is set, because it resets the parent link and erases the
    // child from the old parent's list.
    child->removeFromParentViewController();
    child->_parent = weak_from_this();
    // A child shows inside its parent, so it takes the parent's orientation, as later
    // rotations keep it.
    child->setInterfaceOrientation(_interfaceOrientation);
    _children.push_back(std::move(child));
}

void ViewController::removeFromParentViewController()
{
    auto parent = _parent.lock();
    // Only the link between the controllers goes; the view stays where it is and no appearance
    // call is made.
    _parent.reset();
    if (!parent)
        return;
    // The parent may hold the last reference.
    auto keep = shared_from_this();
    std::erase_if(parent->_children, [&](const auto& child) { return child.get() == this; });
}

bool ViewController::shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation orientation)
{
    return orientation == foundation::InterfaceOrientation::Portrait;
}

void ViewController::setInterfaceOrientation(foundation::InterfaceOrientation orientation)
{
    _interfaceOrientation = orientation;
    // Goes to all children, whereas the rotation hooks below go only to those
    // childrenForAppearance() returns. A child left out of that list still knows the current
    // orientation.
    for (const auto& child : _children)
        child->setInterfaceOrientation(orientation);
    if (_presented)
        _presented->setInterfaceOrientation(orientation);
}

void ViewController::forwardWillRotate(foundation::InterfaceOrientation orientation, double duration)
{
    willRotateToInterfaceOrientation(orientation, duration);
    for (const auto& child : childrenForAppearance())
        child->forwardWillRotate(orientation, duration);
    if (_presented)
        _presented->forwardWillRotate(orientation, duration);
}

void ViewController::forwardWillAnimateRotation(foundation::InterfaceOrientation orientation, double duration)
{
    willAnimateRotationToInterfaceOrientation(orientation, duration);
    for (const auto& child : childrenForAppearance())
        child->forwardWillAnimateRotation(orientation, duration);
    if (_presented)
        _presented->forwardWillAnimateRotation(orientation, duration);
}

void ViewController::forwardDidRotate(foundation::InterfaceOrientation from)
{
    didRotateFromInterfaceOrientation(from);
    for (const auto& child : childrenForAppearance())
        child->forwardDidRotate(from);
    if (_presented)
        _presented->forwardDidRotate(from);
}

bool ViewController::rotateToInterfaceOrientation(foundation::InterfaceOrientation orientation, double duration,
    const gfx::Rect& frame)
{
    // Only this controller is asked here, not its children or the one it presents.
    if (orientation == _interfaceOrientation || !shouldAutorotateToInterfaceOrientation(orientation))
        return false;
    auto from = _interfaceOrientation;
    auto keep = shared_from_this();
    // The will-rotate hooks run while the old orientation is still stored, the animation hooks
    // after the new one is.
    forwardWillRotate(orientation, duration);
    setInterfaceOrientation(orientation);
    View::animateWithDuration(
        duration,
        [&] {
            if (_view) {
                _view->setFrame(frame);
                _view->layoutIfNeeded();
            }
            // A covering controller takes the same frame as the view it covers; a sheet is not
            // given that frame.
            if (_presented && _presented->_view && _presentationCovers)
                _presented->_view->setFrame(frame);
            forwardWillAnimateRotation(orientation, duration);
        },
        // Weakly: the animation belongs to this controller's view.
        [weak = weak_from_this(), from](bool) {
            if (auto self = weak.lock())
                self->forwardDidRotate(from);
        });
    return true;
}

std::shared_ptr<ViewController> ViewController::presentationRoot()
{
    // A child presents on behalf of its whole tree, so the state of a presentation is kept in the
    // topmost parent, not in the controller that was called.
    auto root = shared_from_this();
    while (auto parent = root->_parent.lock())
        root = parent;
    return root;
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
    std::function<void()> completion)
{
    auto root = presentationRoot();
    if (!controller || controller == root)
        return;
    // One presentation per tree. To stack another, call this on the presented controller, which is
    // the top of its own tree.
    if (root->_presented) {
        foundation::log("cannot present a view controller while another one is presented");
        return;
    }
    auto presenterView = root->view();
    auto window = presenterView ? presenterView->window() : nullptr;
    if (!window) {
        foundation::log("cannot present a view controller from one whose view is not in a window");
        return;
    }
    bool covers = !presentsAsSheet(*controller);
    root->_presented = controller;
    root->_presentationCovers = covers;
    // This flag and the presenting link must be set before views move: they make
    // rootViewMovedToWindow() leave both controllers alone while the appearance calls are made
    // here.
    root->_transitioning = true;
    controller->_presenting = root;
    controller->setInterfaceOrientation(root->_interfaceOrientation);

    auto presentedView = controller->view();
    gfx::Rect windowBounds = window->bounds();
    // A null view means window coordinates, so the new view covers exactly the area of the
    // presenter's view, which need not be the whole window.
    gfx::Rect frame = covers ? presenterView->convertRectToView(presenterView->bounds(), nullptr)
                             : sheetFrame(controller->modalPresentationStyle(), windowBounds);
    if (!covers) {
        root->_dimmingView = std::make_shared<View>(windowBounds);
        root->_dimmingView->setBackgroundColor(gfx::Color::grey(0, 0.4));
        root->_dimmingView->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
        // Added before the presented view, so it lies above the presenter and below the sheet.
        window->addSubview(root->_dimmingView);
    }
    presentedView->setFrame(frame);
    window->addSubview(presentedView);

    // Behind a sheet the presenter remains visible, so it does not begin to disappear.
    if (covers)
        root->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);

    if (!animated) {
        root->finishPresentation(controller, covers, std::move(completion));
        return;
    }
    auto style = controller->modalTransitionStyle();
    // Placed outside this animation block, so the block animates from this position to the final
    // one.
    placeOffstage(*presentedView, style, frame, windowBounds);
    View::animateWithDuration(
        presentationDuration, [&] { placeOnstage(*presentedView, style, frame); },
        [weakRoot = std::weak_ptr<ViewController>(root), weakController = std::weak_ptr<ViewController>(controller), covers,
            completion = std::move(completion)](bool) mutable {
            // The finished flag is ignored, so an interrupted animation still completes the
            // presentation. The weak references keep the animation from holding the controllers
            // alive.
            auto root = weakRoot.lock();
            auto controller = weakController.lock();
            if (root && controller)
                root->finishPresentation(controller, covers, std::move(completion));
        });
}

void ViewController::finishPresentation(const std::shared_ptr<ViewController>& presented, bool covers,
    std::function<void()> completion)
{
    // A covered view leaves the window; its superview is remembered so that dismissal can put it
    // back. The transition flag is still set, so this removal causes no extra appearance calls.
    if (covers && _view) {
        _coveredSuperview = _view->superview();
        _view->removeFromSuperview();
    }
    endAppearanceTransition();
    presented->endAppearanceTransition();
    // Cleared before the completion runs, because dismissViewControllerAnimated() does not start
    // while it is set.
    _transitioning = false;
    if (completion)
        completion();
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    auto root = presentationRoot();
    // A tree that presents nothing may itself be presented, so the request goes to its presenter.
    // This lets a presented controller dismiss itself.
    if (!root->_presented) {
        if (auto presenter = root->_presenting.lock())
            presenter->dismissViewControllerAnimated(animated, std::move(completion));
        return;
    }
    auto presented = root->_presented;
    // Whatever the presented controller presents goes first, at once.
    if (presented->_presented)
        presented->dismissViewControllerAnimated(false);
    if (root->_transitioning)
        return;
    bool covers = root->_presentationCovers;
    root->_transitioning = true;
    auto presentedView = presented->view();
    // The covered view must be back before the animation reveals it. If its old superview is gone,
    // the presented view's superview serves instead.
    if (covers && root->_view && !root->_view->superview()) {
        auto superview = root->_coveredSuperview.lock();
        if (!superview && presentedView)
            superview = presentedView->superview();
        if (superview) {
            if (presentedView && presentedView->superview() == superview)
                superview->insertSubviewBelowSubview(root->_view, presentedView);
            else
                superview->addSubview(root->_view);
        }
    }

    presented->beginAppearanceTransition(false, animated);
    if (covers)
        root->beginAppearanceTransition(true, animated);

    auto window = presentedView ? presentedView->window() : nullptr;
    // Without a window there is nothing to animate, so the dismissal ends before this call
    // returns.
    if (!animated || !window) {
        root->finishDismissal(presented, covers, std::move(completion));
        return;
    }
    auto style = presented->modalTransitionStyle();
    gfx::Rect frame = presentedView->frame();
    gfx::Rect windowBounds = window->bounds();
    View::animateWithDuration(
        presentationDuration, [&] { placeOffstage(*presentedView, style, frame, windowBounds); },
        [weakRoot = std::weak_ptr<ViewController>(root), weakPresented = std::weak_ptr<ViewController>(presented), covers,
            completion = std::move(completion)](bool) mutable {
            auto root = weakRoot.lock();
            auto presented = weakPresented.lock();
            if (root && presented)
                root->finishDismissal(presented, covers, std::move(completion));
        });
}

void ViewController::finishDismissal(const std::shared_ptr<ViewController>& presented, bool covers,
    std::function<void()> completion)
{
    // Reads _view directly, so a view is not loaded just to be removed. The links are still set
    // here, which keeps the removal from triggering appearance calls of its own.
    if (presented->_view)
        presented->_view->removeFromSuperview();
    if (_dimmingView) {
        _dimmingView->removeFromSuperview();
        _dimmingView.reset();
    }
    presented->endAppearanceTransition();
    if (covers)
        endAppearanceTransition();
    // The presented parameter must refer to a pointer other than _presented, as both callers
    // ensure with a local copy; otherwise it would be null on the next line.
    _presented.reset();
    presented->_presenting.reset();
    _transitioning = false;
    if (completion)
        completion();
}

std::shared_ptr<Responder> ViewController::nextResponder() const
{
    // The view's next responder is its controller, so going on to the view's superview rejoins the
    // chain above that view. An unloaded view ends the chain and is not loaded for it.
    return _view ? std::static_pointer_cast<Responder>(_view->superview()) : nullptr;
}

} // namespace ui
