/*
 * Shows a root panel and a stack of further panels over it that the user can drag sideways. Each
 * panel's view sits in a wrapper; _panels and _wrappers run in parallel, so an index found in one
 * serves the other. _arrangement names the panel to bring forward, or is empty when the root is
 * uncovered, and StackedPanelsPlacement turns it, the widths and the insets into x positions.
 * Pushing, popping and the end of a drag change the arrangement and then place the wrappers, while
 * a running drag moves them from positions saved at its start.
 */
#include "platform/ui/StackedPanelsController.h"

#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Claims only sideways drags, so that the panel's own scroll views (tables, web pages)
// keep the vertical ones.
class HorizontalPanGestureRecognizer final : public PanGestureRecognizer {
public:
    static std::shared_ptr<HorizontalPanGestureRecognizer> make()
    {
        // The constructor is private, which std::make_shared could not reach, hence the plain new.
        return std::shared_ptr<HorizontalPanGestureRecognizer>(new HorizontalPanGestureRecognizer);
    }

protected:
    bool canBeginWithTranslation(gfx::Point translation) const override
    {
        // The comparison is strict: a drag of 10 across and 10 down is left to the panel, 10
        // across and 9 down is claimed.
        return std::fabs(translation.x) > std::fabs(translation.y);
    }

private:
    HorizontalPanGestureRecognizer() = default;
};

void setOriginX(View& view, double x)
{
    gfx::Rect frame = view.frame();
    // An unchanged wrapper keeps the animation that takes it there.
    if (frame.minX() != x)
        view.setFrame({x, frame.minY(), frame.width(), frame.height()});
}

// Sizes that are not numbers are ignored; negative ones count as 0.
void resize(View& wrapper, gfx::Size size)
{
    if (!std::isfinite(size.width) || !std::isfinite(size.height))
        return;
    size = {std::max(0.0, size.width), std::max(0.0, size.height)};
    gfx::Rect frame = wrapper.frame();
    if (frame.size != size)
        wrapper.setFrame({frame.origin, size});
}

} // namespace

StackedPanelsController::StackedPanelsController(std::shared_ptr<ViewController> rootPanel)
    : _rootPanel(std::move(rootPanel))
{
    // Only the wrapper is made here. Becoming the parent waits for adoptRootPanel, as no shared
    // pointer to this object exists during construction.
    if (_rootPanel)
        _rootWrapper = makeWrapper(*_rootPanel);
}

const std::shared_ptr<ViewController>& StackedPanelsController::rootPanel() const
{
    return _rootPanel;
}

const std::vector<std::shared_ptr<ViewController>>& StackedPanelsController::panels() const
{
    return _panels;
}

std::shared_ptr<StackedPanelsDelegate> StackedPanelsController::delegate() const
{
    return _delegate.lock();
}

void StackedPanelsController::setDelegate(std::weak_ptr<StackedPanelsDelegate> delegate)
{
    _delegate = std::move(delegate);
}

double StackedPanelsController::largeLeftInset() const
{
    return _largeLeftInset;
}

void StackedPanelsController::setLargeLeftInset(double inset)
{
    // A value that is not finite leaves the old inset in place. A new one shows at the next
    // placement, not at once.
    if (std::isfinite(inset))
        _largeLeftInset = inset;
}

double StackedPanelsController::leftInset() const
{
    return _leftInset;
}

void StackedPanelsController::setLeftInset(double inset)
{
    if (std::isfinite(inset))
        _leftInset = inset;
}

std::shared_ptr<View> StackedPanelsController::makeWrapper(ViewController& panel)
{
    auto panelView = panel.view();
    // The wrapper takes over the panel's size, and the panel's view then fills it and follows its
    // resizing. A panel without a view still gets an empty wrapper, which keeps the two lists
    // parallel.
    gfx::Size size = panelView ? panelView->frame().size : gfx::Size();
    auto wrapper = std::make_shared<View>(gfx::Rect(0, 0, size.width, size.height));
    if (panelView) {
        panelView->setFrame(wrapper->bounds());
        panelView->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
        wrapper->addSubview(panelView);
    }
    return wrapper;
}

void StackedPanelsController::adoptRootPanel()
{
    // Both loadView and pushPanel call this, in either order, so the parent check keeps the root
    // from being added twice.
    if (_rootPanel && _rootPanel->parentViewController().get() != this)
        addChildViewController(_rootPanel);
}

void StackedPanelsController::loadView()
{
    auto container = std::make_shared<View>(Screen::main().bounds());
    container->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    // Panels that run off the right edge are cut there.
    container->setClipsToBounds(true);
    // The view is set before the panels are placed, because placement() measures it once it is
    // loaded and falls back to the screen until then.
    setView(container);
    adoptRootPanel();
    if (_rootWrapper)
        container->addSubview(_rootWrapper);
    // Panels pushed before the view existed join here, in stack order, so later ones lie above
    // earlier ones.
    for (const auto& wrapper : _wrappers)
        container->addSubview(wrapper);
    placePanels(false);
}

bool StackedPanelsController::shouldAutorotateToInterfaceOrientation(foundation::InterfaceOrientation)
{
    return true;
}

std::optional<size_t> StackedPanelsController::indexOfPanel(const ViewController& panel) const
{
    auto found = std::find_if(_panels.begin(), _panels.end(), [&](const auto& pushed) { return pushed.get() == &panel; });
    if (found == _panels.end())
        return std::nullopt;
    return size_t(found - _panels.begin());
}

std::shared_ptr<View> StackedPanelsController::wrapperOfPanel(const ViewController& panel) const
{
    if (_rootPanel.get() == &panel)
        return _rootWrapper;
    auto index = indexOfPanel(panel);
    return index ? _wrappers[*index] : nullptr;
}

void StackedPanelsController::setPanelWidth(const ViewController& panel, double width)
{
    // Only this wrapper changes; its neighbours keep their places until the next placement, such
    // as layoutPanels.
    if (auto wrapper = wrapperOfPanel(panel))
        resize(*wrapper, {width, wrapper->frame().height()});
}

void StackedPanelsController::setPanelHeight(const ViewController& panel, double height)
{
    if (auto wrapper = wrapperOfPanel(panel))
        resize(*wrapper, {wrapper->frame().width(), height});
}

StackedPanelsPlacement StackedPanelsController::placement()
{
    // The placement is built anew for each use, so changed widths or insets need no cache to be
    // cleared.
    std::vector<double> widths;
    for (const auto& wrapper : _wrappers)
        widths.push_back(wrapper->frame().width());
    double width = isViewLoaded() ? view()->bounds().width() : Screen::main().bounds().width();
    return StackedPanelsPlacement(width, _largeLeftInset, _leftInset, std::move(widths));
}

std::vector<double> StackedPanelsController::currentPositions() const
{
    std::vector<double> positions;
    for (const auto& wrapper : _wrappers)
        positions.push_back(wrapper->frame().minX());
    return positions;
}

void StackedPanelsController::moveWrappers(const std::vector<double>& positions, size_t from)
{
    // Stopping at the shorter list keeps both lookups in range. A drag passes its own index as the
    // start, so the panels before it stay put.
    for (size_t i = from; i < _wrappers.size() && i < positions.size(); ++i)
        setOriginX(*_wrappers[i], positions[i]);
}

void StackedPanelsController::moveToArrangement()
{
    // The positions saved by a running drag no longer hold once the panels are placed, so the drag
    // is dropped and handlePan ignores the rest of that gesture.
    _drag.reset();
    if (_rootWrapper)
        setOriginX(*_rootWrapper, 0);
    moveWrappers(placement().positions(_arrangement));
}

void StackedPanelsController::placePanels(bool animated, std::function<void()> completion)
{
    runChanges(animated, [&] { moveToArrangement(); }, std::move(completion));
}

void StackedPanelsController::runChanges(bool animated, const std::function<void()>& changes, std::function<void()> completion)
{
    // Here both callbacks run before the return. Callers' changes capture locals by reference and
    // so must not outlive the call, while completion may run later and has to own or weakly hold
    // what it uses.
    if (!animated || !isViewLoaded()) {
        changes();
        if (completion)
            completion();
        return;
    }
    View::animateWithDuration(animationDuration, changes, [completion = std::move(completion)](bool) {
        if (completion)
            completion();
    });
}

void StackedPanelsController::layoutPanels()
{
    placePanels(false);
}

void StackedPanelsController::bringPanelToFront(const std::shared_ptr<ViewController>& panel, bool animated)
{
    // The root is not in the list, so asking for it does nothing; uncoverRootPanel serves that
    // case.
    auto index = panel ? indexOfPanel(*panel) : std::nullopt;
    if (!index)
        return;
    _arrangement = index;
    placePanels(animated);
}

void StackedPanelsController::uncoverRootPanel(bool animated)
{
    _arrangement.reset();
    placePanels(animated);
}

void StackedPanelsController::pushPanel(std::shared_ptr<ViewController> panel, bool animated)
{
    // A panel pushed twice would have two entries while indexOfPanel finds only the first, so it
    // is refused, as are the root and the container itself.
    if (!panel || panel.get() == this || panel == _rootPanel || indexOfPanel(*panel))
        return;
    adoptRootPanel();
    addChildViewController(panel);
    auto wrapper = makeWrapper(*panel);
    auto pan = HorizontalPanGestureRecognizer::make();
    // This needs the container to be held by a shared pointer already.
    pan->addTarget(std::static_pointer_cast<StackedPanelsController>(shared_from_this()),
        &StackedPanelsController::handlePan);
    wrapper->addGestureRecognizer(pan);
    // Read before the lists grow, or it would be the new wrapper itself.
    auto last = _wrappers.empty() ? _rootWrapper : _wrappers.back();
    _panels.push_back(panel);
    _wrappers.push_back(wrapper);
    _arrangement = _panels.size() - 1;
    if (!isViewLoaded())
        return;

    gfx::Rect frame = wrapper->frame();
    // The slide starts at the right edge of the panel before it: one at x 80 and 320 wide gives
    // 400. With no root and no other panel it starts at the large inset.
    wrapper->setFrame({last ? last->frame().maxX() : _largeLeftInset, 0, frame.width(), frame.height()});
    view()->addSubview(wrapper);
    bool onScreen = isOnScreen();
    // The transition has to begin before placePanels, which without animation runs its completion,
    // and so the end of the transition, at once.
    if (onScreen)
        panel->beginAppearanceTransition(true, animated);
    placePanels(animated, [weak = weak_from_this(), weakPanel = std::weak_ptr<ViewController>(panel), onScreen] {
        auto self = std::static_pointer_cast<StackedPanelsController>(weak.lock());
        auto panel = weakPanel.lock();
        // A panel popped while it came in has begun disappearing instead; and one that
        // came in while the container itself appears ends with it.
        if (onScreen && self && panel && self->indexOfPanel(*panel) && self->isAppeared())
            panel->endAppearanceTransition();
    });
}

void StackedPanelsController::popPanel(const std::shared_ptr<ViewController>& panel, bool animated)
{
    auto index = panel ? indexOfPanel(*panel) : std::nullopt;
    if (!index)
        return;
    // Every panel above the popped one leaves with it. The copies are taken before the lists
    // shrink; the wrappers need only weak pointers, as their superview holds them.
    std::vector<std::shared_ptr<ViewController>> leaving(_panels.begin() + long(*index), _panels.end());
    std::vector<std::weak_ptr<View>> leavingWrappers(_wrappers.begin() + long(*index), _wrappers.end());
    _panels.resize(*index);
    _wrappers.resize(*index);
    // With four panels and the last in front, popping index 1 leaves one panel and brings index 0
    // forward. Popping index 0 empties the arrangement and uncovers the root. A front panel below
    // the popped one stays.
    if (_arrangement && *_arrangement >= *index)
        _arrangement = *index == 0 ? StackedPanelsArrangement() : StackedPanelsArrangement(*index - 1);

    bool onScreen = isViewLoaded() && isOnScreen();
    for (const auto& gone : leaving) {
        // The parent is cleared first, because finish reads a parent as the sign that the panel
        // was pushed again.
        gone->removeFromParentViewController();
        if (onScreen)
            gone->beginAppearanceTransition(false, animated);
    }
    // The leaving panels are kept until they have slid out, so they hear their
    // did-disappear even when their owner lets go of them at once.
    auto finish = [weak = weak_from_this(), leaving, leavingWrappers, onScreen] {
        auto self = weak.lock();
        for (size_t i = 0; i < leaving.size(); ++i) {
            auto wrapper = leavingWrappers[i].lock();
            // A panel pushed again has a new wrapper, so this removes only the old one. If the
            // container is gone the wrapper is left alone, but the transitions still end.
            if (wrapper && self && wrapper->superview() == self->view())
                wrapper->removeFromSuperview();
            // A panel pushed again meanwhile appears instead.
            if (onScreen && !leaving[i]->parentViewController())
                leaving[i]->endAppearanceTransition();
        }
    };
    runChanges(
        animated,
        [&] {
            moveToArrangement();
            // The leaving wrappers are no longer in _wrappers, so moveToArrangement passes them by
            // and they are sent to the container's right edge here, where it clips them.
            double offstage = isViewLoaded() ? view()->bounds().maxX() : 0;
            for (const auto& wrapper : leavingWrappers) {
                if (auto shown = wrapper.lock())
                    setOriginX(*shown, offstage);
            }
        },
        std::move(finish));
}

void StackedPanelsController::handlePan(PanGestureRecognizer& pan)
{
    auto wrapper = pan.view();
    // A wrapper popped during its drag is not found any more, which ends the drag.
    auto found = std::find(_wrappers.begin(), _wrappers.end(), wrapper);
    if (!wrapper || found == _wrappers.end()) {
        _drag.reset();
        return;
    }
    size_t index = size_t(found - _wrappers.begin());
    switch (pan.state()) {
    case GestureRecognizerState::Began:
        // The positions of all wrappers are saved, and the case falls through so that the movement
        // made before recognition counts at once.
        _drag = Drag{wrapper, currentPositions()};
        [[fallthrough]];
    case GestureRecognizerState::Changed: {
        if (!_drag || _drag->wrapper.lock() != wrapper)
            return;
        double offset = placement().allowedOffset(_drag->start, index, pan.translationInView(nullptr).x);
        std::vector<double> moved = _drag->start;
        // The offset is added to the saved start, not to the current place, since the translation
        // counts from the start of the drag. From x 100, allowed offsets of 10 and then 25 give
        // 110 and 125. Panels after the dragged one move along.
        for (size_t i = index; i < moved.size(); ++i)
            moved[i] += offset;
        moveWrappers(moved, index);
        // This copy keeps the panel alive if the delegate pops it during the call.
        auto panel = _panels[index];
        if (auto delegate = _delegate.lock())
            delegate->stackedPanelsDidPanPanel(*this, *panel, offset);
        return;
    }
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled: {
        if (!_drag || _drag->wrapper.lock() != wrapper)
            return;
        // A cancelled drag counts as having no speed, so only the positions it reached are
        // weighed.
        double velocity = pan.state() == GestureRecognizerState::Ended ? pan.velocityInView(nullptr).x : 0;
        // The choice uses where the drag left the wrappers, so it has to come before placePanels
        // moves them.
        _arrangement = placement().nearestArrangement(currentPositions(), index, velocity);
        placePanels(true);
        return;
    }
    default:
        return;
    }
}

} // namespace ui
