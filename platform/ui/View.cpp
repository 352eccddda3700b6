/*
 * Implements a tree of views on top of a matching tree of layers. Geometry, opacity and colour
 * live in the layer; the setters write them there and report real changes to ViewAnimation.
 * insertSubview and removeFromSuperview keep the subview lists, the superview links and the layers
 * in step, and call the hooks before and after a move. A size change passes down to the subviews
 * through their autoresizing masks. Coordinate conversion and hit testing climb or descend the
 * tree using the layers' model transforms.
 */
#include "platform/ui/View.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// One infinite or NaN component is enough to reject the whole rectangle.
bool isFinite(const gfx::Rect& rect)
{
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width)
        && std::isfinite(rect.size.height);
}

bool isFinite(gfx::Point point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// The proportional share of a size change for one of the three segments of an axis
// (margin, length, margin) that may stretch.
struct AxisChange {
    double leading;
    double length;
};

// Shares delta among the flexible segments in proportion to their sizes. With 20, 60 and 20, a
// delta of 40 and a flexible length and trailing margin, the total is 80: the length gains 30 and
// the trailing margin 10, giving leading 20 and length 90. The trailing margin is not returned, as
// it follows from the new superview size.
AxisChange resizeAxis(double leading, double length, double trailing, double delta, bool flexibleLeading,
    bool flexibleLength, bool flexibleTrailing)
{
    double parts[3] = {leading, length, trailing};
    bool flexible[3] = {flexibleLeading, flexibleLength, flexibleTrailing};
    int count = 0;
    double total = 0;
    for (int i = 0; i < 3; ++i) {
        if (flexible[i]) {
            ++count;
            // A margin is negative when the view hangs over the superview's edge; it then counts
            // as nothing, so no share becomes negative against the others.
            total += std::max(0.0, parts[i]);
        }
    }
    // With nothing flexible, leading margin and length stay as they are, and the trailing margin
    // takes up the change.
    if (count == 0 || delta == 0)
        return {leading, length};
    double share[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (!flexible[i])
            continue;
        // Segments of no size share the change equally.
        share[i] = total > 0 ? delta * std::max(0.0, parts[i]) / total : delta / count;
    }
    return {leading + share[0], length + share[1]};
}

} // namespace

View::View() : View(gfx::Rect()) {}

View::View(const gfx::Rect& frame) : View(frame, std::make_shared<Layer>()) {}

View::View(const gfx::Rect& frame, std::shared_ptr<Layer> layer) : _layer(layer ? std::move(layer) : std::make_shared<Layer>())
{
    _layer->setDelegate(this);
    // The values go straight to the layer, past ViewAnimation. A frame that is not finite leaves
    // the layer's geometry untouched.
    if (isFinite(frame)) {
        gfx::Rect standard = frame.standardized();
        _layer->setBounds(gfx::Rect(0, 0, standard.width(), standard.height()));
        _layer->setPosition(standard.center());
    }
}

View::~View()
{
    // The layer is shared and may outlive the view, so its plain pointer back must be cleared.
    _layer->setDelegate(nullptr);
}

// The pattern of the animatable setters: read the value on screen before the model changes, write,
// then report only if the layer's value really differs. The shown value can differ from the old
// one while an earlier animation runs, and reading it after the write would be too late.
void View::applyBounds(const gfx::Rect& bounds)
{
    auto shown = ViewAnimation::shownValue(*_layer, "bounds");
    gfx::Rect old = _layer->bounds();
    _layer->setBounds(bounds);
    if (_layer->bounds() != old)
        ViewAnimation::propertyChanged(*_layer, "bounds", old, shown);
}

void View::applyCenter(gfx::Point center)
{
    auto shown = ViewAnimation::shownValue(*_layer, "position");
    gfx::Point old = _layer->position();
    _layer->setPosition(center);
    if (_layer->position() != old)
        ViewAnimation::propertyChanged(*_layer, "position", old, shown);
}

// Splits the frame into a bounds size and an anchor position. The frame (10, 20, 100, 50) with the
// anchor at (0.5, 0.5) gives a size of 100 by 50 and the position (60, 45). The bounds origin is
// kept, so content that is scrolled stays where it was.
void View::setFrame(const gfx::Rect& frame)
{
    if (!isFinite(frame)) {
        foundation::log("View: ignoring a frame that is not a number");
        return;
    }
    gfx::Rect standard = frame.standardized();
    // Taken before the change, since sizeChanged needs it to work out the subviews' old margins.
    gfx::Size oldSize = bounds().size;
    gfx::Point anchor = _layer->anchorPoint();
    applyBounds(gfx::Rect(bounds().origin, standard.size));
    applyCenter({standard.minX() + anchor.x * standard.width(), standard.minY() + anchor.y * standard.height()});
    sizeChanged(oldSize);
}

void View::setBounds(const gfx::Rect& bounds)
{
    if (!isFinite(bounds)) {
        foundation::log("View: ignoring bounds that are not a number");
        return;
    }
    gfx::Size oldSize = this->bounds().size;
    // Standardizing turns a negative width or height into a positive one over the same area.
    applyBounds(bounds.standardized());
    sizeChanged(oldSize);
}

void View::setCenter(gfx::Point center)
{
    if (!isFinite(center)) {
        foundation::log("View: ignoring a centre that is not a number");
        return;
    }
    applyCenter(center);
}

// Runs after the new bounds are in place. An unchanged size stops here, so moving a view neither
// redraws nor resizes its subviews.
void View::sizeChanged(gfx::Size oldSize)
{
    if (bounds().size == oldSize)
        return;
    if (contentMode() == ContentMode::Redraw)
        setNeedsDisplay();
    if (!_autoresizesSubviews)
        return;
    // A copy, because a subview's setFrame may be overridden and change the list during the loop.
    auto subviews = _subviews;
    for (const auto& subview : subviews)
        subview->resizeWithOldSuperviewSize(oldSize);
}

// The superview already has its new size, so the old trailing margins come from oldSize. For a
// superview going from 100 to 200 wide and a view at x 10, width 30, with just a flexible left
// margin, x becomes 10 + 100 = 110 and the right margin stays 60.
void View::resizeWithOldSuperviewSize(gfx::Size oldSize)
{
    auto parent = superview();
    if (!parent || _autoresizingMask == ViewAutoresizingNone)
        return;
    gfx::Size newSize = parent->bounds().size;
    gfx::Rect old = frame();
    auto horizontal = resizeAxis(old.minX(), old.width(), oldSize.width - old.maxX(), newSize.width - oldSize.width,
        _autoresizingMask & ViewAutoresizingFlexibleLeftMargin, _autoresizingMask & ViewAutoresizingFlexibleWidth,
        _autoresizingMask & ViewAutoresizingFlexibleRightMargin);
    auto vertical = resizeAxis(old.minY(), old.height(), oldSize.height - old.maxY(), newSize.height - oldSize.height,
        _autoresizingMask & ViewAutoresizingFlexibleTopMargin, _autoresizingMask & ViewAutoresizingFlexibleHeight,
        _autoresizingMask & ViewAutoresizingFlexibleBottomMargin);
    // Shrinking can take more than the length has; it stops at zero, where a negative size would
    // be flipped over by setFrame.
    gfx::Rect resized(horizontal.leading, vertical.leading, std::max(0.0, horizontal.length),
        std::max(0.0, vertical.length));
    if (resized != old)
        setFrame(resized);
}

void View::setTransform(const gfx::AffineTransform& transform)
{
    auto shown = ViewAnimation::shownValue(*_layer, "transform");
    gfx::AffineTransform old = _layer->transform();
    _layer->setTransform(transform);
    if (_layer->transform() != old)
        ViewAnimation::propertyChanged(*_layer, "transform", old, shown);
}

void View::setAlpha(double alpha)
{
    // NaN and infinity are dropped, so the layer keeps its last opacity.
    if (!std::isfinite(alpha))
        return;
    auto shown = ViewAnimation::shownValue(*_layer, "opacity");
    double old = _layer->opacity();
    _layer->setOpacity(alpha);
    if (_layer->opacity() != old)
        ViewAnimation::propertyChanged(*_layer, "opacity", old, shown);
}

void View::setHidden(bool hidden)
{
    _layer->setHidden(hidden);
}

void View::setBackgroundColor(std::optional<gfx::Color> color)
{
    auto shown = ViewAnimation::shownValue(*_layer, "backgroundColor");
    auto old = _layer->backgroundColor();
    _layer->setBackgroundColor(color);
    // No colour is reported as clear, which gives an animation a colour to start from.
    if (_layer->backgroundColor() != old)
        ViewAnimation::propertyChanged(*_layer, "backgroundColor", old.value_or(gfx::Color::clear()), shown);
}

void View::setContentMode(ContentMode mode)
{
    _layer->setContentsGravity(mode);
}

// Climbs to the topmost view and returns it if it is a window, so a window returns itself and a
// detached tree gives null. A root view that no shared pointer owns, as during construction, gives
// null as well.
std::shared_ptr<Window> View::window() const
{
    std::shared_ptr<const View> top = weak_from_this().lock();
    for (auto parent = superview(); parent; parent = parent->superview())
        top = parent;
    return std::dynamic_pointer_cast<Window>(std::const_pointer_cast<View>(top));
}

// A view counts as its own descendant, which insertSubview relies on to refuse adding a view to
// itself.
bool View::isDescendantOfView(const View* view) const
{
    if (!view)
        return false;
    if (view == this)
        return true;
    for (auto parent = superview(); parent; parent = parent->superview()) {
        if (parent.get() == view)
            return true;
    }
    return false;
}

// Walks a moved subtree, parents before children. It is called twice for a move, once before and
// once after the tree changes. A move within one window, or between two detached trees, notifies
// nobody.
void View::notifyWindowChange(View& view, Window* oldWindow, Window* newWindow, bool after)
{
    if (oldWindow == newWindow)
        return;
    if (after) {
        view.didMoveToWindow();
        // A controller's view shown or hidden outside of a container's transition tells
        // its controller, which then appears or disappears.
        if (auto controller = ViewController::controllerOfView(view))
            controller->rootViewMovedToWindow(newWindow != nullptr);
    } else {
        view.willMoveToWindow(newWindow);
    }
    // Copied, because the hooks just called, and those of the children, may add or remove
    // subviews.
    auto subviews = view._subviews;
    for (const auto& subview : subviews)
        notifyWindowChange(*subview, oldWindow, newWindow, after);
}

// Inserts a new subview or reorders one that is already here. Reordering changes just the list and
// the layers, without hooks. A real move runs the will hooks, unlinks the old superview, links
// this one, and then runs the did hooks, so each hook sees the tree in the state its name tells.
void View::insertSubview(std::shared_ptr<View> view, size_t index)
{
    // A view inside itself or inside its own subtree would make a cycle.
    if (!view || isDescendantOfView(view.get()))
        return;
    // Throws if no shared pointer owns this view yet, so subviews cannot be added from a
    // constructor.
    auto self = shared_from_this();
    if (view->superview() == self) {
        auto current = std::find(_subviews.begin(), _subviews.end(), view);
        size_t currentIndex = size_t(current - _subviews.begin());
        _subviews.erase(current);
        // The index counted the view at its old place. Moving A in A, B, C to index 2 first leaves
        // B, C, so the index becomes 1 and the order B, A, C: A still lands just before C.
        if (currentIndex < index)
            --index;
    } else {
        // Both windows are looked up before anything moves, as the links they are found through
        // change below.
        auto newWindow = window();
        auto oldWindow = view->window();
        view->willMoveToSuperview(this);
        notifyWindowChange(*view, oldWindow.get(), newWindow.get(), false);
        // The old superview is unlinked here rather than through removeFromSuperview, so the
        // view's hooks report one move from old to new and not a removal followed by an addition.
        if (auto oldParent = view->superview()) {
            oldParent->willRemoveSubview(*view);
            auto& siblings = oldParent->_subviews;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), view), siblings.end());
            oldParent->setNeedsLayout();
        }
        view->_superview = self;
        // Clamped after the hooks have run, since they may have changed the number of subviews.
        // SIZE_MAX thus means on top.
        index = std::min(index, _subviews.size());
        _subviews.insert(_subviews.begin() + std::ptrdiff_t(index), view);
        placeLayer(index);
        setNeedsLayout();
        view->setNeedsLayout();
        didAddSubview(*view);
        view->didMoveToSuperview();
        notifyWindowChange(*view, oldWindow.get(), newWindow.get(), true);
        return;
    }
    index = std::min(index, _subviews.size());
    _subviews.insert(_subviews.begin() + std::ptrdiff_t(index), view);
    placeLayer(index);
}

void View::placeLayer(size_t index)
{
    // The layer goes just below the layer of the next subview, so that free sublayers
    // keep their place among the subviews' layers; the last subview's layer goes on top.
    const auto& view = _subviews[index];
    if (index + 1 < _subviews.size())
        _layer->insertSublayerBelow(view->_layer, _subviews[index + 1]->_layer.get());
    else
        _layer->addSublayer(view->_layer);
}

void View::addSubview(std::shared_ptr<View> view)
{
    insertSubview(std::move(view), SIZE_MAX);
}

void View::insertSubviewAtIndex(std::shared_ptr<View> view, size_t index)
{
    insertSubview(std::move(view), index);
}

void View::insertSubviewBelowSubview(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling)
{
    auto found = std::find(_subviews.begin(), _subviews.end(), sibling);
    // A sibling that is not a subview here gives no place to aim for, so the view goes on top.
    if (found == _subviews.end()) {
        addSubview(std::move(view));
        return;
    }
    // The sibling's index is right even if the view already stands before it, because
    // insertSubview corrects for the removal.
    insertSubview(std::move(view), size_t(found - _subviews.begin()));
}

void View::insertSubviewAboveSubview(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling)
{
    auto found = std::find(_subviews.begin(), _subviews.end(), sibling);
    if (found == _subviews.end()) {
        addSubview(std::move(view));
        return;
    }
    insertSubview(std::move(view), size_t(found - _subviews.begin()) + 1);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view)
{
    // Restricted to own subviews; otherwise insertSubview would take the view away from another
    // superview.
    if (view && view->superview().get() == this)
        insertSubview(view, SIZE_MAX);
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view)
{
    if (view && view->superview().get() == this)
        insertSubview(view, 0);
}

// The will hooks run while the view is still linked, then the list, the layer and the superview
// link are undone, and the did hooks run last. Without a superview nothing happens.
void View::removeFromSuperview()
{
    auto parent = superview();
    if (!parent)
        return;
    // The superview may hold the last reference, and the caller may be this view's own
    // callback: the view lives on to the end of the turn.
    auto self = shared_from_this();
    foundation::RunLoop::main().keepAliveUntilEndOfTurn(self);
    // Has to be asked now: once the link is cut, window() could no longer reach it.
    auto oldWindow = window();
    parent->willRemoveSubview(*this);
    willMoveToSuperview(nullptr);
    notifyWindowChange(*this, oldWindow.get(), nullptr, false);
    auto& siblings = parent->_subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    _layer->removeFromSuperlayer();
    // Cleared before the did hooks, so that superview() is already null inside them.
    _superview.reset();
    parent->setNeedsLayout();
    didMoveToSuperview();
    notifyWindowChange(*this, oldWindow.get(), nullptr, true);
}

// Searches depth first: this view, then each subview's whole subtree from back to front. With
// duplicate tags the first one met wins.
std::shared_ptr<View> View::viewWithTag(int tag)
{
    if (_tag == tag)
        return shared_from_this();
    for (const auto& subview : _subviews) {
        if (auto found = subview->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

// The current size is the default answer, so sizeToFit changes nothing of substance until a
// subclass overrides this.
gfx::Size View::sizeThatFits(gfx::Size) const
{
    return bounds().size;
}

void View::sizeToFit()
{
    gfx::Rect current = frame();
    setFrame(gfx::Rect(current.origin, sizeThatFits(current.size)));
}

void View::drawRect(gfx::Context&, const gfx::Rect&) {}

// The layer asks its delegate to draw; the view passes its full bounds as the rectangle, whatever
// part needed drawing.
void View::drawLayer(Layer&, gfx::Context& context)
{
    drawRect(context, bounds());
}

void View::layoutSublayersOfLayer(Layer&)
{
    layoutSubviews();
}

// Collects the steps from this view up to the topmost one and returns that view through top. The
// top's own transform is left out, so results are in its coordinates, and a view without a
// superview gets the identity. Model values are used, so a running animation does not affect
// conversions.
gfx::AffineTransform View::transformToTop(const View** top) const
{
    gfx::AffineTransform transform;
    const View* current = this;
    for (auto parent = superview(); parent; parent = parent->superview()) {
        transform = transform.concat(current->_layer->model().transformToSuperlayer());
        current = parent.get();
    }
    *top = current;
    return transform;
}

// Goes up to the common top and down again through the inverse of the other view's path. With this
// view at (10, 10) and the other at (30, 0) in one window, both unscaled with bounds at zero, the
// point (5, 5) becomes (15, 15) at the top and (-15, 15) in the other view. A null view stops at
// the top.
gfx::Point View::convertPointToView(gfx::Point point, const View* view) const
{
    const View* topOfThis = nullptr;
    gfx::AffineTransform toTop = transformToTop(&topOfThis);
    if (!view)
        return toTop.apply(point);
    const View* topOfOther = nullptr;
    gfx::AffineTransform otherToTop = view->transformToTop(&topOfOther);
    if (topOfThis != topOfOther) {
        // Different trees meet in the screen's coordinates, where their tops stand.
        toTop = toTop.concat(topOfThis->_layer->model().transformToSuperlayer());
        otherToTop = otherToTop.concat(topOfOther->_layer->model().transformToSuperlayer());
    }
    return otherToTop.inverted().apply(toTop.apply(point));
}

gfx::Point View::convertPointFromView(gfx::Point point, const View* view) const
{
    if (!view) {
        const View* top = nullptr;
        return transformToTop(&top).inverted().apply(point);
    }
    // The same conversion seen from the other side, so both directions share one calculation.
    return view->convertPointToView(point, this);
}

gfx::Rect View::convertRectToView(const gfx::Rect& rect, const View* view) const
{
    const View* topOfThis = nullptr;
    gfx::AffineTransform toTop = transformToTop(&topOfThis);
    if (!view)
        return toTop.apply(rect);
    const View* topOfOther = nullptr;
    gfx::AffineTransform otherToTop = view->transformToTop(&topOfOther);
    if (topOfThis != topOfOther) {
        toTop = toTop.concat(topOfThis->_layer->model().transformToSuperlayer());
        otherToTop = otherToTop.concat(topOfOther->_layer->model().transformToSuperlayer());
    }
    // The transforms are combined before they touch the rectangle. Applying them one by one would,
    // under a rotation, box the rectangle in twice and make it larger than needed.
    return toTop.concat(otherToTop.inverted()).apply(rect);
}

gfx::Rect View::convertRectFromView(const gfx::Rect& rect, const View* view) const
{
    if (!view) {
        const View* top = nullptr;
        return transformToTop(&top).inverted().apply(rect);
    }
    return view->convertRectToView(rect, this);
}

bool View::pointInside(gfx::Point point, const Event*) const
{
    return bounds().contains(point);
}

// Returns the deepest view at the point, given in this view's coordinates. A hidden, disabled or
// nearly transparent view takes its whole subtree out. Since pointInside is tested first, a
// subview's part outside of its superview's bounds is not reached.
std::shared_ptr<View> View::hitTest(gfx::Point point, const Event* event)
{
    if (isHidden() || !_userInteractionEnabled || alpha() < 0.01 || _layer->blocksUserInteraction())
        return nullptr;
    if (!pointInside(point, event))
        return nullptr;
    auto subviews = _subviews;
    // Later subviews lie on top, so the search runs backwards and the frontmost hit wins.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        const auto& subview = *it;
        // The model transform places the subview where it will come to rest, not where an
        // animation shows it now.
        gfx::Point local = subview->_layer->model().transformToSuperlayer().inverted().apply(point);
        if (auto hit = subview->hitTest(local, event))
            return hit;
    }
    // Gives null rather than throwing when no shared pointer owns the view.
    return weak_from_this().lock();
}

// A view with a living controller passes events to it first; the other views pass them straight to
// the superview.
std::shared_ptr<Responder> View::nextResponder() const
{
    if (auto controller = _viewDelegate.lock())
        return controller;
    return superview();
}

// The shorter forms fill in no delay and no options; all three forms end in
// ViewAnimation::animate.
void View::animateWithDuration(double duration, const std::function<void()>& animations)
{
    ViewAnimation::animate(duration, 0, 0, animations, nullptr);
}

void View::animateWithDuration(double duration, const std::function<void()>& animations,
    std::function<void(bool finished)> completion)
{
    ViewAnimation::animate(duration, 0, 0, animations, std::move(completion));
}

void View::animateWithDuration(double duration, double delay, unsigned options, const std::function<void()>& animations,
    std::function<void(bool finished)> completion)
{
    ViewAnimation::animate(duration, delay, options, animations, std::move(completion));
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer)
{
    if (!recognizer)
        return;
    // A recogniser belongs to one view at a time, so adding it here takes it away from the
    // previous one.
    if (auto previous = recognizer->view(); previous && previous.get() != this)
        previous->removeGestureRecognizer(recognizer);
    // Adding the same recogniser twice would have it listed, and handed to the dispatcher, twice.
    if (std::find(_gestureRecognizers.begin(), _gestureRecognizers.end(), recognizer) != _gestureRecognizers.end())
        return;
    // The way back to the view is weak, as the view owns the recogniser and a strong one would
    // make a cycle.
    recognizer->setView(weak_from_this());
    _gestureRecognizers.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    auto found = std::find(_gestureRecognizers.begin(), _gestureRecognizers.end(), recognizer);
    if (found == _gestureRecognizers.end())
        return;
    // Done before the erase: the argument may be a reference to the list's own element, which the
    // erase overwrites or destroys.
    recognizer->setView({});
    _gestureRecognizers.erase(found);
}

} // namespace ui
