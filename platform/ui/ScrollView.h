#pragma once

#include "platform/foundation/Date.h"
#include "platform/graphics/EdgeInsets.h"
#include "platform/ui/ScrollPhysics.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace foundation {
class Timer;
}

namespace ui {

class PanGestureRecognizer;
class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // After every change of the content offset, by the reader or by the program.
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*decelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    // After an animated setContentOffset or scrollRectToVisible.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

// A view whose bounds origin is the offset into content larger than itself. A finger drags
// the content (rubber-banded past the edges when it bounces); released, it decelerates,
// bounces back or snaps to a page, all on the run loop's clock. Programmatic offsets are
// taken as given, without clamping, as on phones. Its pan recogniser comes when the
// view first enters a window (subclasses that override didMoveToWindow call this one);
// it claims a drag only along an axis the view can scroll, so that a sideways swipe on
// a vertical list reaches the recognisers of what lies inside it. While the reader
// scrolls (drag, deceleration, animated scroll, wheel) the scroll indicators show and
// fade out shortly after the motion ends.
class ScrollView : public View {
public:
    using View::View;
    ~ScrollView() override;

    gfx::Size contentSize() const { return _contentSize; }
    void setContentSize(gfx::Size size);
    gfx::Point contentOffset() const { return bounds().origin; }
    void setContentOffset(gfx::Point offset);
    void setContentOffset(gfx::Point offset, bool animated);
    const gfx::EdgeInsets& contentInset() const { return _contentInset; }
    void setContentInset(gfx::EdgeInsets inset);
    const gfx::EdgeInsets& scrollIndicatorInsets() const { return _indicatorInsets; }
    void setScrollIndicatorInsets(gfx::EdgeInsets insets) { _indicatorInsets = insets; }

    bool bounces() const { return _bounces; }
    void setBounces(bool bounces) { _bounces = bounces; }
    bool alwaysBounceVertical() const { return _alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool bounce) { _alwaysBounceVertical = bounce; }
    bool alwaysBounceHorizontal() const { return _alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool bounce) { _alwaysBounceHorizontal = bounce; }
    bool isPagingEnabled() const { return _pagingEnabled; }
    void setPagingEnabled(bool paging) { _pagingEnabled = paging; }
    bool isScrollEnabled() const { return _scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool showsHorizontalScrollIndicator() const { return _showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows) { _showsHorizontalIndicator = shows; }
    bool showsVerticalScrollIndicator() const { return _showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool shows) { _showsVerticalIndicator = shows; }
    bool scrollsToTop() const { return _scrollsToTop; }
    void setScrollsToTop(bool scrolls) { _scrollsToTop = scrolls; }
    static constexpr double indicatorThickness = 3;
    static constexpr double indicatorMinimumLength = 7;
    // How long the indicators stay after the last move, and how long they take to fade.
    static constexpr double indicatorLinger = 0.5;
    static constexpr double indicatorFadeDuration = 0.25;

    // Per millisecond: ScrollPhysics::normalDecelerationRate or fastDecelerationRate.
    double decelerationRate() const { return _decelerationRate; }
    void setDecelerationRate(double rate) { _decelerationRate = rate; }

    bool isDragging() const { return _dragging; }
    bool isDecelerating() const { return _decelerating; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { _delegate = std::move(delegate); }

    // The smallest move (animated or not) that shows the rectangle (content coordinates).
    void scrollRectToVisible(const gfx::Rect& rect, bool animated);
    // A wheel turn: the offset moves by `delta` within the content, without bouncing.
    // Answers whether it moved.
    bool scrollByWheel(gfx::Point delta);

    gfx::Point minimumContentOffset() const;
    gfx::Point maximumContentOffset() const;
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;

    // Calls after every change of the offset, before the delegate's; for views that ride
    // on a scroll view (a refresh control).
    using OffsetObserver = std::function<void(ScrollView&)>;
    uint64_t addOffsetObserver(OffsetObserver observer);
    void removeOffsetObserver(uint64_t observer);

    std::shared_ptr<PanGestureRecognizer> panGestureRecognizer();
    void didMoveToWindow() override;

protected:
    // Every change of the offset, before the delegate hears of it; for subclasses that
    // watch their own offset.
    virtual void contentOffsetDidChange(gfx::Point /*previous*/) {}

private:
    enum class Motion { None, Deceleration, Animation };

    void handlePan(PanGestureRecognizer& pan);
    // `byReader`: a drag, a motion after one or an animated scroll, or the wheel, which
    // show the indicators.
    void applyOffset(gfx::Point offset, bool byReader = false);
    void showIndicators();
    void placeIndicator(std::shared_ptr<View>& indicator, bool vertical);
    void fadeIndicators();
    void startMotion(Motion kind, std::unique_ptr<AxisMotion> x, std::unique_ptr<AxisMotion> y);
    void stepMotion();
    void stopMotion();

    gfx::Size _contentSize;
    gfx::EdgeInsets _contentInset;
    gfx::EdgeInsets _indicatorInsets;
    bool _bounces = true;
    bool _alwaysBounceVertical = false;
    bool _alwaysBounceHorizontal = false;
    bool _pagingEnabled = false;
    bool _scrollEnabled = true;
    bool _showsHorizontalIndicator = true;
    bool _showsVerticalIndicator = true;
    bool _scrollsToTop = true;
    double _decelerationRate = ScrollPhysics::normalDecelerationRate;
    bool _dragging = false;
    bool _decelerating = false;
    std::weak_ptr<ScrollViewDelegate> _delegate;
    std::shared_ptr<PanGestureRecognizer> _pan;
    gfx::Point _dragStart;
    std::vector<std::pair<uint64_t, OffsetObserver>> _offsetObservers;
    uint64_t _nextOffsetObserver = 1;

    Motion _motion = Motion::None;
    std::unique_ptr<AxisMotion> _motionX;
    std::unique_ptr<AxisMotion> _motionY;
    foundation::Date _motionStart;
    std::shared_ptr<foundation::Timer> _motionTimer;

    std::shared_ptr<View> _horizontalIndicator;
    std::shared_ptr<View> _verticalIndicator;
    std::shared_ptr<foundation::Timer> _indicatorTimer;
};

} // namespace ui
