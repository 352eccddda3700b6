/*
 * Turns drags, wheel turns and programmatic requests into changes of the bounds origin, which is
 * the content offset. Those changes go through applyOffset, which moves the bounds, shows the
 * indicators for reader scrolling, and then tells the subclass, the observers and the delegate in
 * that order. A release or an animated change sets up one motion per axis, and a repeating timer
 * samples both in stepMotion until both are finished. At most one such pair runs at a time, so a
 * drag, a wheel turn that moves the content or a plain offset change stops it first. The
 * indicators are subviews, placed afresh as the offset changes and faded by a timer of their own.
 */
#include "platform/ui/ScrollView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/PanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double frameInterval = 1.0 / 60;
constexpr double indicatorMargin = 2;

// Begins only along an axis its scroll view can scroll.
class AxisPanGestureRecognizer final : public PanGestureRecognizer {
public:
    static std::shared_ptr<AxisPanGestureRecognizer> make(std::weak_ptr<View> scrollView)
    {
        return std::shared_ptr<AxisPanGestureRecognizer>(new AxisPanGestureRecognizer(std::move(scrollView)));
    }

protected:
    bool canBeginWithTranslation(gfx::Point translation) const override
    {
        // The cast relies on the weak pointer naming a ScrollView, as panGestureRecognizer passes
        // it.
        auto scrollView = std::static_pointer_cast<ScrollView>(_scrollView.lock());
        if (!scrollView)
            return true;
        // An exact diagonal counts as vertical.
        if (std::fabs(translation.x) > std::fabs(translation.y))
            return scrollView->scrollsHorizontally();
        return scrollView->scrollsVertically();
    }

private:
    explicit AxisPanGestureRecognizer(std::weak_ptr<View> scrollView) : _scrollView(std::move(scrollView)) {}

    std::weak_ptr<View> _scrollView;
};

} // namespace

ScrollView::~ScrollView()
{
    // The timer callbacks hold the view weakly and do not keep it alive, so timers may still be
    // pending here.
    if (_motionTimer)
        _motionTimer->invalidate();
    if (_indicatorTimer)
        _indicatorTimer->invalidate();
}

void ScrollView::setContentSize(gfx::Size size)
{
    _contentSize = size;
    // The offset is not moved here, even when smaller content leaves it out of range.
    setNeedsLayout();
}

void ScrollView::setContentInset(gfx::EdgeInsets inset)
{
    _contentInset = inset;
    setNeedsLayout();
}

void ScrollView::setScrollEnabled(bool enabled)
{
    _scrollEnabled = enabled;
    // Before the recogniser exists only the flag is kept; panGestureRecognizer applies it on
    // creation.
    if (_pan)
        _pan->setEnabled(enabled);
}

gfx::Point ScrollView::minimumContentOffset() const
{
    return {-_contentInset.left, -_contentInset.top};
}

gfx::Point ScrollView::maximumContentOffset() const
{
    gfx::Point minimum = minimumContentOffset();
    gfx::Rect box = bounds();
    // Content 1000 high with a bottom inset of 50 in a view 600 high stops at 450. Content that
    // fits is raised to the minimum, so the range can be empty but not inverted, as the std::clamp
    // calls on it need.
    return {std::max(minimum.x, _contentSize.width + _contentInset.right - box.width()),
        std::max(minimum.y, _contentSize.height + _contentInset.bottom - box.height())};
}

bool ScrollView::scrollsHorizontally() const
{
    // With the always-bounce flag an axis can be dragged even though its range is empty.
    return _alwaysBounceHorizontal || maximumContentOffset().x > minimumContentOffset().x;
}

bool ScrollView::scrollsVertically() const
{
    return _alwaysBounceVertical || maximumContentOffset().y > minimumContentOffset().y;
}

void ScrollView::applyOffset(gfx::Point offset, bool byReader)
{
    gfx::Point previous = contentOffset();
    // An unchanged offset is not reported to anyone.
    if (offset == previous)
        return;
    // The delegate may let go of this view.
    auto keep = weak_from_this().lock();
    gfx::Rect box = bounds();
    // The bounds change before any callback, so callbacks that read contentOffset get the new
    // value.
    setBounds({offset, box.size});
    // Without a shared owner the weak pointer in the indicator timer would be empty and the
    // indicators would not be faded.
    if (byReader && keep)
        showIndicators();
    contentOffsetDidChange(previous);
    // Observers may add or remove observers while being called, so the loop runs over a copy. One
    // removed during the round may still be called in it.
    auto observers = _offsetObservers;
    for (const auto& [id, observer] : observers)
        observer(*this);
    if (auto delegate = _delegate.lock())
        delegate->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(gfx::Point offset)
{
    // A motion left running would overwrite this offset at its next step.
    stopMotion();
    applyOffset(offset);
}

void ScrollView::setContentOffset(gfx::Point offset, bool animated)
{
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    gfx::Point from = contentOffset();
    // Animating to the current offset still runs for snapDuration and ends with the delegate's
    // scrollViewDidEndScrollingAnimation.
    startMotion(Motion::Animation, ScrollPhysics::easing(from.x, offset.x), ScrollPhysics::easing(from.y, offset.y));
}

void ScrollView::scrollRectToVisible(const gfx::Rect& rect, bool animated)
{
    gfx::Rect visible = bounds();
    gfx::Point offset = visible.origin;
    // With 100 to 400 visible, a rectangle from 380 to 430 gives offset 130, which just shows its
    // end. One from 380 to 880 is longer than the view, so its start is shown: min(380, 580) =
    // 380.
    auto axis = [](double start, double length, double visibleStart, double visibleLength) {
        if (start < visibleStart)
            return start;
        if (start + length > visibleStart + visibleLength)
            return std::min(start, start + length - visibleLength);
        return visibleStart;
    };
    offset.x = axis(rect.minX(), rect.width(), visible.minX(), visible.width());
    offset.y = axis(rect.minY(), rect.height(), visible.minY(), visible.height());
    gfx::Point minimum = minimumContentOffset();
    gfx::Point maximum = maximumContentOffset();
    offset = {std::clamp(offset.x, minimum.x, maximum.x), std::clamp(offset.y, minimum.y, maximum.y)};
    // Without this check an animated call would run a motion that goes nowhere.
    if (offset != contentOffset())
        setContentOffset(offset, animated);
}

bool ScrollView::scrollByWheel(gfx::Point delta)
{
    if (!_scrollEnabled)
        return false;
    gfx::Point minimum = minimumContentOffset();
    gfx::Point maximum = maximumContentOffset();
    gfx::Point offset = contentOffset();
    // Clamping also brings an offset pulled past an edge back into range, whatever the delta.
    gfx::Point target = {std::clamp(offset.x + delta.x, minimum.x, maximum.x),
        std::clamp(offset.y + delta.y, minimum.y, maximum.y)};
    // A turn that moves nothing leaves a running motion alone.
    if (target == offset)
        return false;
    stopMotion();
    applyOffset(target, true);
    return true;
}

uint64_t ScrollView::addOffsetObserver(OffsetObserver observer)
{
    uint64_t id = _nextOffsetObserver++;
    // An empty function still gets an id, but nothing is stored; removing that id later does
    // nothing.
    if (observer)
        _offsetObservers.emplace_back(id, std::move(observer));
    return id;
}

void ScrollView::removeOffsetObserver(uint64_t observer)
{
    std::erase_if(_offsetObservers, [&](const auto& entry) { return entry.first == observer; });
}

std::shared_ptr<PanGestureRecognizer> ScrollView::panGestureRecognizer()
{
    if (!_pan) {
        // Created on demand, because weak_from_this is empty until a shared pointer owns the view,
        // so not in a constructor.
        _pan = AxisPanGestureRecognizer::make(weak_from_this());
        _pan->setCancelsTouchesInView(true);
        _pan->setEnabled(_scrollEnabled);
        // The view owns the recogniser, so a strong pointer in its action would form a cycle and
        // keep both alive.
        std::weak_ptr<View> weak = weak_from_this();
        _pan->addAction([weak](GestureRecognizer& recognizer) {
            auto self = std::static_pointer_cast<ScrollView>(weak.lock());
            if (self)
                self->handlePan(static_cast<PanGestureRecognizer&>(recognizer));
        });
        addGestureRecognizer(_pan);
    }
    return _pan;
}

void ScrollView::didMoveToWindow()
{
    View::didMoveToWindow();
    if (window())
        panGestureRecognizer();
}

void ScrollView::handlePan(PanGestureRecognizer& pan)
{
    auto delegate = _delegate.lock();
    switch (pan.state()) {
    case GestureRecognizerState::Began:
        // Touching moving content catches it: the drag starts from wherever the motion had brought
        // the offset.
        stopMotion();
        _dragStart = contentOffset();
        _dragging = true;
        if (delegate)
            delegate->scrollViewWillBeginDragging(*this);
        // The translation gathered by the time the pan begins is applied at once.
        [[fallthrough]];
    case GestureRecognizerState::Changed: {
        gfx::Point translation = pan.translationInView(this);
        gfx::Point minimum = minimumContentOffset();
        gfx::Point maximum = maximumContentOffset();
        gfx::Rect box = bounds();
        gfx::Point offset = contentOffset();
        // The offset runs against the finger: from a start of 200, a finger 30 points to the left
        // gives 230. Measuring from `_dragStart` rather than the last offset keeps rubber banding
        // from being applied to its own result. An axis that does not scroll keeps its offset.
        if (scrollsHorizontally())
            offset.x = ScrollPhysics::dragPosition(_dragStart.x - translation.x, minimum.x, maximum.x, box.width(), _bounces);
        if (scrollsVertically())
            offset.y = ScrollPhysics::dragPosition(_dragStart.y - translation.y, minimum.y, maximum.y, box.height(), _bounces);
        applyOffset(offset, true);
        break;
    }
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled: {
        _dragging = false;
        // A cancelled pan counts as released at rest, so content past an edge still eases back and
        // paging still settles on a page.
        gfx::Point velocity = pan.state() == GestureRecognizerState::Ended ? pan.velocityInView(this) : gfx::Point();
        // The content moves against the finger's direction of travel in offset terms.
        velocity = {scrollsHorizontally() ? -velocity.x : 0, scrollsVertically() ? -velocity.y : 0};
        gfx::Point offset = contentOffset();
        gfx::Point minimum = minimumContentOffset();
        gfx::Point maximum = maximumContentOffset();
        std::unique_ptr<AxisMotion> x;
        std::unique_ptr<AxisMotion> y;
        bool decelerate;
        if (_pagingEnabled) {
            gfx::Rect box = bounds();
            gfx::Point target{ScrollPhysics::pageTarget(offset.x, velocity.x, box.width(), minimum.x, maximum.x),
                ScrollPhysics::pageTarget(offset.y, velocity.y, box.height(), minimum.y, maximum.y)};
            // Snapping an axis that cannot scroll could shift it to a page boundary, so it keeps
            // its offset.
            if (!scrollsHorizontally())
                target.x = offset.x;
            if (!scrollsVertically())
                target.y = offset.y;
            decelerate = target != offset;
            x = ScrollPhysics::easing(offset.x, target.x);
            y = ScrollPhysics::easing(offset.y, target.y);
        } else {
            x = ScrollPhysics::deceleration(offset.x, velocity.x, minimum.x, maximum.x, _bounces, _decelerationRate);
            y = ScrollPhysics::deceleration(offset.y, velocity.y, minimum.y, maximum.y, _bounces, _decelerationRate);
            // Both motions are finished at zero seconds when the content is in range and slow on
            // both axes; it then simply stays where it is.
            decelerate = !x->isFinishedAt(0) || !y->isFinishedAt(0);
        }
        if (delegate)
            delegate->scrollViewDidEndDragging(*this, decelerate);
        // The delegate has been told that no deceleration follows, so neither of the decelerating
        // callbacks comes.
        if (!decelerate)
            break;
        _decelerating = true;
        if (delegate)
            delegate->scrollViewWillBeginDecelerating(*this);
        startMotion(Motion::Deceleration, std::move(x), std::move(y));
        break;
    }
    default:
        break;
    }
}

void ScrollView::startMotion(Motion kind, std::unique_ptr<AxisMotion> x, std::unique_ptr<AxisMotion> y)
{
    // Only the timer is ended here. Calling stopMotion would also clear `_decelerating`, which
    // handlePan sets just before.
    if (_motionTimer)
        _motionTimer->invalidate();
    _motion = kind;
    _motionX = std::move(x);
    _motionY = std::move(y);
    _motionStart = foundation::RunLoop::main().now();
    // Weak, so that a running motion does not keep the view alive.
    std::weak_ptr<View> weak = weak_from_this();
    _motionTimer = foundation::Timer::scheduledTimer(frameInterval, true, [weak](foundation::Timer&) {
        if (auto self = std::static_pointer_cast<ScrollView>(weak.lock()))
            self->stepMotion();
    });
}

void ScrollView::stepMotion()
{
    // With no motion the two axis motions are null, so a step must not go on.
    if (_motion == Motion::None)
        return;
    // Callbacks from applyOffset may drop the last outside reference while this step still uses
    // the members.
    auto keep = weak_from_this().lock();
    double elapsed = foundation::RunLoop::main().now().timeIntervalSinceDate(_motionStart);
    // Read before applyOffset, whose callbacks may stop the motion and reset both axes. The axis
    // that finishes first holds its end position until the other is done.
    bool finished = _motionX->isFinishedAt(elapsed) && _motionY->isFinishedAt(elapsed);
    applyOffset({_motionX->positionAt(elapsed), _motionY->positionAt(elapsed)}, true);
    if (!finished)
        return;
    // stopMotion clears the kind, so it is saved to choose the callback. Stopping comes before the
    // callback so that a delegate can start a new motion there without losing it.
    Motion ended = _motion;
    stopMotion();
    auto delegate = _delegate.lock();
    if (ended == Motion::Deceleration) {
        if (delegate)
            delegate->scrollViewDidEndDecelerating(*this);
    } else if (delegate) {
        delegate->scrollViewDidEndScrollingAnimation(*this);
    }
}

// Does nothing harmful when no motion runs, and does not call the delegate: a deceleration cut
// short by a new drag ends without scrollViewDidEndDecelerating.
void ScrollView::stopMotion()
{
    if (_motionTimer)
        _motionTimer->invalidate();
    _motionTimer.reset();
    _motion = Motion::None;
    _decelerating = false;
    _motionX.reset();
    _motionY.reset();
}

void ScrollView::showIndicators()
{
    if (_showsVerticalIndicator)
        placeIndicator(_verticalIndicator, true);
    if (_showsHorizontalIndicator)
        placeIndicator(_horizontalIndicator, false);
    // Content that fits the view creates no indicators, and then there is nothing to fade.
    if (!_verticalIndicator && !_horizontalIndicator)
        return;
    // Each move restarts the wait, so the fade begins indicatorLinger seconds after the last one.
    if (_indicatorTimer)
        _indicatorTimer->invalidate();
    std::weak_ptr<View> weak = weak_from_this();
    _indicatorTimer = foundation::Timer::scheduledTimer(indicatorLinger, false, [weak](foundation::Timer&) {
        if (auto self = std::static_pointer_cast<ScrollView>(weak.lock()))
            self->fadeIndicators();
    });
}

void ScrollView::placeIndicator(std::shared_ptr<View>& indicator, bool vertical)
{
    gfx::Rect box = bounds();
    double visible = vertical ? box.height() : box.width();
    double content = vertical ? _contentSize.height + _contentInset.top + _contentInset.bottom
                              : _contentSize.width + _contentInset.left + _contentInset.right;
    // Also keeps a view without size from giving an indicator.
    if (content <= visible || visible <= 0)
        return;
    double leading = (vertical ? _indicatorInsets.top : _indicatorInsets.left) + indicatorMargin;
    // The extra thickness leaves the corner free where the two indicators would meet.
    double trailing = (vertical ? _indicatorInsets.bottom : _indicatorInsets.right) + indicatorMargin + indicatorThickness;
    double track = visible - leading - trailing;
    if (track < indicatorMinimumLength)
        return;
    double offset = vertical ? box.minY() : box.minX();
    double minimum = vertical ? minimumContentOffset().y : minimumContentOffset().x;
    double maximum = vertical ? maximumContentOffset().y : maximumContentOffset().x;
    // Pulled past an end, the indicator shrinks against that end.
    double overshoot = offset < minimum ? minimum - offset : offset > maximum ? offset - maximum : 0;
    // A view 600 high on content 1800 high, without insets, has a track of 593 and an indicator
    // about 198 long.
    double length = std::max(indicatorMinimumLength, track * visible / content - overshoot);
    double progress = maximum > minimum ? std::clamp((offset - minimum) / (maximum - minimum), 0.0, 1.0) : 0;
    // Subviews lie in content coordinates, so the offset is added to hold the indicator still on
    // screen. In that example, offset 600 of at most 1200 is progress 0.5, which puts it about 200
    // points below the view's top.
    double position = offset + leading + progress * (track - length);
    double across = vertical ? box.maxX() - _indicatorInsets.right - indicatorMargin - indicatorThickness
                             : box.maxY() - _indicatorInsets.bottom - indicatorMargin - indicatorThickness;
    if (!indicator) {
        indicator = std::make_shared<View>();
        // Touches on the indicator are meant for the content under it.
        indicator->setUserInteractionEnabled(false);
        indicator->setBackgroundColor(gfx::Color::grey(0, 0.5));
        indicator->layer()->setCornerRadius(indicatorThickness / 2);
    }
    indicator->setAlpha(1);
    indicator->setFrame(vertical ? gfx::Rect(across, position, indicatorThickness, length)
                                 : gfx::Rect(position, across, length, indicatorThickness));
    // Adds it again when other subviews have come after it. The superview is tested first, so
    // back() is only called on a list that holds at least this indicator.
    if (indicator->superview().get() != this || subviews().back() != indicator)
        addSubview(indicator);
}

void ScrollView::fadeIndicators()
{
    _indicatorTimer.reset();
    // A finger resting on the content keeps them.
    if (_dragging) {
        // This places them again and starts a new wait, repeated until the drag ends.
        showIndicators();
        return;
    }
    // The members are emptied before the fade, so scrolling during it creates new indicators
    // instead of changing those on their way out.
    std::vector<std::shared_ptr<View>> indicators;
    for (auto* indicator : {&_verticalIndicator, &_horizontalIndicator}) {
        if (*indicator)
            indicators.push_back(std::move(*indicator));
        indicator->reset();
    }
    // The animation lives in the indicators' layers: its completion holds them weakly.
    std::vector<std::weak_ptr<View>> fading(indicators.begin(), indicators.end());
    View::animateWithDuration(indicatorFadeDuration, 0, ViewAnimationOptionAllowUserInteraction,
        [&] {
            for (const auto& indicator : indicators)
                indicator->setAlpha(0);
        },
        [fading](bool) {
            // The completion ignores its argument, so the indicators are removed even if the fade
            // was cut short.
            for (const auto& weak : fading) {
                if (auto indicator = weak.lock())
                    indicator->removeFromSuperview();
            }
        });
}

} // namespace ui
