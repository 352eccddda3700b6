/*
 * Holds a tree of layers, each with model values that setters change at once and a list of running
 * animations that are laid over a copy of the model to give what shows. Parents own their
 * sublayers, which point back weakly, so layers must be held by shared pointers. Changes travel up
 * to the root, which remembers them and calls its observer until takeChanges clears the mark. The
 * main run loop supplies the time and signals the end of animations, whose completions hear true
 * at the end and false when stopped early.
 */
#include "platform/ui/Layer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/BasicAnimation.h"
#include "platform/ui/Transaction.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// The clock of the same run loop that schedules the ends, so begin times and elapsed times are
// measured alike.
foundation::Date now()
{
    return foundation::RunLoop::main().now();
}

} // namespace

Layer::Layer() = default;

Layer::~Layer()
{
    // Whoever waits for an animation hears that it stopped, also when its layer goes.
    for (const auto& running : _animations)
        deliverStop(running);
    // A sublayer held elsewhere outlives this layer and becomes the root of its own tree.
    for (const auto& sublayer : _sublayers)
        sublayer->_superlayer.reset();
}

void Layer::changeModel(std::string_view keyPath, const std::function<void(LayerProperties&)>& change)
{
    // Free layers animate their changes inside a transaction with a duration; a view's
    // layer is animated by its view's animation blocks only.
    std::optional<Transaction::Action> action;
    std::optional<AnimationValue> from;
    if (!_delegate) {
        action = Transaction::currentAction();
        // Taken before the change, and from what shows rather than from the model: if a fade has
        // reached 0.5 when the opacity is set to 0, the new animation starts at 0.5 without a
        // jump.
        if (action)
            from = presentation().value(keyPath);
    }
    change(_model);
    // Without a starting value the change simply takes effect. The key path serves as the
    // animation's key, so a new change replaces the one still running for that property, whose
    // completion then hears false.
    if (action && from) {
        auto animation = BasicAnimation::animationWithKeyPath(std::string(keyPath));
        animation->setFromValue(from);
        animation->setToValue(_model.value(keyPath));
        animation->setDuration(action->duration);
        animation->setTimingFunction(action->timingFunction);
        addAnimation(animation, std::string(keyPath));
    }
    markChanged();
}

void Layer::setBounds(const gfx::Rect& bounds)
{
    if (bounds == _model.bounds)
        return;
    // Compared before the model is overwritten. Moving only the origin asks for no new layout.
    bool resized = bounds.size != _model.bounds.size;
    changeModel("bounds", [&](LayerProperties& model) { model.bounds = bounds; });
    if (resized)
        setNeedsLayout();
}

void Layer::setPosition(gfx::Point position)
{
    if (position == _model.position)
        return;
    changeModel("position", [&](LayerProperties& model) { model.position = position; });
}

// Takes effect without animation, and the position stays as it is: the layer shifts so that its
// new anchor lies there.
void Layer::setAnchorPoint(gfx::Point anchorPoint)
{
    if (anchorPoint == _model.anchorPoint)
        return;
    _model.anchorPoint = anchorPoint;
    markChanged();
}

// Splits the frame into bounds and position and keeps the bounds' origin. With the anchor at (0.5,
// 0.5), a frame at (10, 20) of 100 by 50 gives the position (60, 45). The transform isn't taken
// into account.
void Layer::setFrame(const gfx::Rect& frame)
{
    gfx::Rect standard = frame.standardized();
    setBounds(gfx::Rect(_model.bounds.origin, standard.size));
    setPosition({standard.minX() + _model.anchorPoint.x * standard.width(),
        standard.minY() + _model.anchorPoint.y * standard.height()});
}

void Layer::setTransform(const gfx::AffineTransform& transform)
{
    if (transform == _model.transform)
        return;
    changeModel("transform", [&](LayerProperties& model) { model.transform = transform; });
}

void Layer::setOpacity(double opacity)
{
    // Clamped before the comparison, so setting 1.5 on an opaque layer is no change.
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == _model.opacity)
        return;
    changeModel("opacity", [&](LayerProperties& model) { model.opacity = opacity; });
}

// Kept outside the properties that animations work on, so it switches at once even inside a
// transaction. The same holds for the corner, mask, border, shadow and contents setters below.
void Layer::setHidden(bool hidden)
{
    if (hidden == _hidden)
        return;
    _hidden = hidden;
    markChanged();
}

void Layer::setBackgroundColor(std::optional<gfx::Color> color)
{
    if (color == _model.backgroundColor)
        return;
    changeModel("backgroundColor", [&](LayerProperties& model) { model.backgroundColor = color; });
}

void Layer::setCornerRadius(double radius)
{
    _cornerRadius = std::max(0.0, radius);
    markChanged();
}

void Layer::setMasksToBounds(bool masks)
{
    _masksToBounds = masks;
    markChanged();
}

void Layer::setBorderWidth(double width)
{
    _borderWidth = std::max(0.0, width);
    markChanged();
}

void Layer::setBorderColor(gfx::Color color)
{
    _borderColor = color;
    markChanged();
}

void Layer::setShadowColor(std::optional<gfx::Color> color)
{
    _shadowColor = color;
    markChanged();
}

void Layer::setShadowOpacity(double opacity)
{
    _shadowOpacity = std::clamp(opacity, 0.0, 1.0);
    markChanged();
}

void Layer::setShadowRadius(double radius)
{
    _shadowRadius = std::max(0.0, radius);
    markChanged();
}

void Layer::setShadowOffset(gfx::Size offset)
{
    _shadowOffset = offset;
    markChanged();
}

void Layer::setShadowPath(std::optional<gfx::Path> path)
{
    _shadowPath = std::move(path);
    markChanged();
}

void Layer::setContents(std::shared_ptr<gfx::Image> contents)
{
    if (contents == _contents)
        return;
    _contents = std::move(contents);
    markChanged();
}

void Layer::setContentsGravity(ContentMode gravity)
{
    if (gravity == _contentsGravity)
        return;
    _contentsGravity = gravity;
    markChanged();
}

// Walks up from the given layer's parent, so a layer doesn't count as its own ancestor.
bool Layer::isAncestorOf(const Layer& layer) const
{
    for (auto current = layer.superlayer(); current; current = current->superlayer()) {
        if (current.get() == this)
            return true;
    }
    return false;
}

bool Layer::insertionIsValid(const std::shared_ptr<Layer>& layer) const
{
    // A layer inside itself or inside its own subtree would make a cycle.
    return layer && layer.get() != this && !layer->isAncestorOf(*this);
}

// The index refers to the list as it is before the call, even when the layer is already in it; one
// past the end means the front. An invalid insertion changes nothing.
void Layer::insertSublayerAtIndex(std::shared_ptr<Layer> layer, size_t index)
{
    if (!insertionIsValid(layer))
        return;
    auto keep = layer;
    if (layer->superlayer().get() == this) {
        auto current = std::find(_sublayers.begin(), _sublayers.end(), layer);
        size_t currentIndex = size_t(current - _sublayers.begin());
        _sublayers.erase(current);
        // Taking the layer out moved later ones down. In A, B, C, moving A to index 2 leaves B, C
        // and index 1, which gives B, A, C: still just before C.
        if (currentIndex < index)
            --index;
    } else {
        // Leaves the old parent first, so that a layer is in one list at a time and the old tree
        // is marked changed too.
        layer->removeFromSuperlayer();
    }
    index = std::min(index, _sublayers.size());
    _sublayers.insert(_sublayers.begin() + std::ptrdiff_t(index), layer);
    layer->_superlayer = weak_from_this();
    markChanged();
}

void Layer::addSublayer(std::shared_ptr<Layer> layer)
{
    insertSublayerAtIndex(std::move(layer), SIZE_MAX);
}

void Layer::insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling)
{
    auto found = std::find_if(_sublayers.begin(), _sublayers.end(), [&](const auto& l) { return l.get() == sibling; });
    // An unknown or null sibling puts the layer behind all others; in insertSublayerAbove it goes
    // in front of them.
    if (found == _sublayers.end() || !sibling) {
        insertSublayerAtIndex(std::move(layer), 0);
        return;
    }
    insertSublayerAtIndex(std::move(layer), size_t(found - _sublayers.begin()));
}

void Layer::insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling)
{
    auto found = std::find_if(_sublayers.begin(), _sublayers.end(), [&](const auto& l) { return l.get() == sibling; });
    if (found == _sublayers.end() || !sibling) {
        addSublayer(std::move(layer));
        return;
    }
    insertSublayerAtIndex(std::move(layer), size_t(found - _sublayers.begin()) + 1);
}

void Layer::removeFromSuperlayer()
{
    auto parent = superlayer();
    if (!parent)
        return;
    // The parent's list may hold the last reference: this layer lives to the end of the call.
    auto self = shared_from_this();
    auto& siblings = parent->_sublayers;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    _superlayer.reset();
    // Called on the parent, because with the link cut this layer's own walk upwards no longer
    // reaches that tree.
    parent->markChanged();
}

void Layer::setNeedsLayout()
{
    _needsLayout = true;
    markChanged();
}

// Goes from the parent down, so sublayers resized by this layer's layout are laid out in the same
// pass.
void Layer::layoutIfNeeded()
{
    auto self = shared_from_this();
    if (_needsLayout) {
        // Cleared first, so that a request made during the layout stays for the next pass.
        _needsLayout = false;
        if (_delegate)
            _delegate->layoutSublayersOfLayer(*this);
        else
            layoutSublayers();
    }
    // Layout may change the list; the copy keeps every visited layer alive.
    auto sublayers = _sublayers;
    for (const auto& sublayer : sublayers)
        sublayer->layoutIfNeeded();
}

void Layer::setNeedsDisplay()
{
    _needsDisplay = true;
    markChanged();
}

void Layer::display(gfx::Context& context)
{
    // Cleared before drawing, so that drawing can ask for another display.
    _needsDisplay = false;
    drawInContext(context);
}

void Layer::drawInContext(gfx::Context& context)
{
    if (_delegate)
        _delegate->drawLayer(*this, context);
}

// An animation with a key replaces the one under that key; those without a key run side by side. A
// copy is stored, so later changes to the caller's object don't reach the running one.
void Layer::addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key)
{
    if (!animation)
        return;
    if (!key.empty())
        removeAnimation(key);
    RunningAnimation running;
    running.key = key;
    running.animation = animation->clone();
    running.begin = now().addingTimeInterval(running.animation->beginTime());
    running.identifier = _nextAnimation++;
    double end = running.animation->beginTime() + running.animation->activeDuration();
    uint64_t identifier = running.identifier;
    _animations.push_back(std::move(running));
    // An animation without a finite end gets no timer, and its completion hears only of a stop.
    // The timer holds the layer weakly so as not to prolong its life, and looks for the identifier
    // because the key may belong to a newer animation by then.
    if (std::isfinite(end)) {
        foundation::RunLoop::main().performAfter(std::max(0.0, end), [weak = weak_from_this(), identifier] {
            if (auto layer = weak.lock())
                layer->animationReachedEnd(identifier);
        });
    }
    markChanged();
}

void Layer::animationReachedEnd(uint64_t identifier)
{
    auto found = std::find_if(_animations.begin(), _animations.end(),
        [&](const RunningAnimation& running) { return running.identifier == identifier; });
    // Nothing is found when the animation was removed or replaced before its timer fired; its
    // completion has then been dealt with by deliverStop.
    if (found == _animations.end() || found->completed)
        return;
    found->completed = true;
    // Copied out before the erase below destroys the record. An animation that isn't removed on
    // completion stays in the list and goes on being applied; its completed mark keeps a later
    // removal from reporting it a second time.
    auto completion = found->animation->completion();
    if (found->animation->isRemovedOnCompletion())
        _animations.erase(found);
    markChanged();
    // The completion may drop the last reference to this layer's view.
    auto self = shared_from_this();
    if (completion)
        completion(true);
}

void Layer::deliverStop(const RunningAnimation& running)
{
    if (running.completed || !running.animation->completion())
        return;
    // Handed to the run loop instead of being called here, so a completion can't alter the layer
    // in the middle of a removal. It carries only the completion itself, which lets the destructor
    // use it too.
    foundation::RunLoop::main().performAtEndOfTurn([completion = running.animation->completion()] { completion(false); });
}

void Layer::removeAnimation(const std::string& key)
{
    auto found = std::find_if(_animations.begin(), _animations.end(),
        [&](const RunningAnimation& running) { return running.key == key; });
    if (found == _animations.end())
        return;
    RunningAnimation removed = std::move(*found);
    _animations.erase(found);
    deliverStop(removed);
    markChanged();
}

void Layer::removeAllAnimations()
{
    if (_animations.empty())
        return;
    // Moved out in one piece, so the layer's list is already empty when the stops are delivered.
    auto removed = std::move(_animations);
    _animations.clear();
    for (const auto& running : removed)
        deliverStop(running);
    markChanged();
}

std::shared_ptr<const Animation> Layer::animationForKey(const std::string& key) const
{
    for (const auto& running : _animations) {
        // An empty key matches nothing, though animations without a key may be running.
        if (!key.empty() && running.key == key)
            return running.animation;
    }
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const
{
    std::vector<std::string> keys;
    for (const auto& running : _animations) {
        if (!running.key.empty())
            keys.push_back(running.key);
    }
    return keys;
}

bool Layer::hasRunningAnimations() const
{
    foundation::Date date = now();
    return std::any_of(_animations.begin(), _animations.end(), [&](const RunningAnimation& running) {
        // One that hasn't begun yet counts as running: 0.5 seconds before its begin the elapsed
        // time is -0.5, which is below the duration. One kept in the list after its end doesn't
        // count.
        return date.timeIntervalSinceDate(running.begin) < running.animation->activeDuration();
    });
}

bool Layer::subtreeHasRunningAnimations() const
{
    if (hasRunningAnimations())
        return true;
    return std::any_of(_sublayers.begin(), _sublayers.end(),
        [](const auto& sublayer) { return sublayer->subtreeHasRunningAnimations(); });
}

// Looks at this layer alone. The time of waiting before an animation begins blocks as well.
bool Layer::blocksUserInteraction() const
{
    foundation::Date date = now();
    return std::any_of(_animations.begin(), _animations.end(), [&](const RunningAnimation& running) {
        return running.animation->blocksUserInteraction()
            && date.timeIntervalSinceDate(running.begin) < running.animation->activeDuration();
    });
}

LayerProperties Layer::presentation() const
{
    return presentationAt(now());
}

LayerProperties Layer::presentationAt(foundation::Date date) const
{
    LayerProperties shown = _model;
    // Applied in the order they were added, each on the result of those before, so a later
    // animation has the last word on a shared property. The model is passed along unchanged for
    // reference.
    for (const auto& running : _animations)
        running.animation->apply(date.timeIntervalSinceDate(running.begin), shown, _model);
    return shown;
}

// Reads and clears the mark in one step. markChanged raises it on the root, so it is the root that
// should be asked.
bool Layer::takeChanges()
{
    return std::exchange(_changed, false);
}

void Layer::markChanged()
{
    Layer* root = this;
    for (auto parent = _superlayer.lock(); parent; parent = parent->_superlayer.lock())
        root = parent.get();
    // The observer is called only when the mark goes up: ten changes before the next takeChanges
    // cause one call.
    if (root->_changed)
        return;
    root->_changed = true;
    if (root->_changeObserver)
        root->_changeObserver();
}

} // namespace ui
