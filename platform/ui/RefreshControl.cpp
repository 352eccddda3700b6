/*
 * Turns a scroll view's offset changes into a pull-to-refresh state. Joining a scroll view
 * registers an observer, which passes offset changes to scrolled; that arms the control or starts
 * a refresh. beginRefreshing widens the top inset and records the amount in _insetAdded, and
 * endRefreshing takes the same amount back.
 */
#include "platform/ui/RefreshControl.h"

#include "platform/ui/ScrollView.h"

#include <cmath>

namespace ui {

RefreshControl::RefreshControl() : Control(gfx::Rect(0, -threshold, 320, threshold))
{
    setOpaque(false);
    setAutoresizingMask(ViewAutoresizingFlexibleWidth);
}

std::shared_ptr<ScrollView> RefreshControl::scrollView() const
{
    return std::dynamic_pointer_cast<ScrollView>(superview());
}

void RefreshControl::willMoveToSuperview(View*)
{
    // Relies on superview() still being the old parent, the one _observer was registered with.
    if (auto current = scrollView(); current && _observer)
        current->removeOffsetObserver(_observer);
    _observer = 0;
}

void RefreshControl::didMoveToSuperview()
{
    auto parent = scrollView();
    if (!parent)
        return;
    setFrame({0, -threshold, parent->bounds().width(), threshold});
    std::weak_ptr<View> weak = weak_from_this();
    // The weak pointer keeps the scroll view's observer from owning the control.
    _observer = parent->addOffsetObserver([weak](ScrollView& scrollView) {
        if (auto self = std::static_pointer_cast<RefreshControl>(weak.lock()))
            self->scrolled(scrollView);
    });
}

void RefreshControl::scrolled(ScrollView& scrollView)
{
    // Zero at the top and negative when pulled down, measured without the control's own share of
    // the inset. With an inset of 20, an offset of -85 gives -65, which is past the threshold.
    double top = scrollView.contentOffset().y + scrollView.contentInset().top - _insetAdded;
    if (top >= 0 && !scrollView.isDragging())
        _armed = true;
    if (!_refreshing && _armed && scrollView.isDragging() && top < -threshold) {
        // Disarmed before the action goes out, so a handler that ends the refresh at once does not
        // get a second one from the same drag.
        _armed = false;
        beginRefreshing();
        sendActionsForControlEvents(ControlEventValueChanged);
    }
    setNeedsDisplay();
}

void RefreshControl::beginRefreshing()
{
    if (_refreshing)
        return;
    _refreshing = true;
    if (auto parent = scrollView()) {
        gfx::EdgeInsets inset = parent->contentInset();
        _insetAdded = threshold;
        inset.top += _insetAdded;
        parent->setContentInset(inset);
    }
    setNeedsDisplay();
}

void RefreshControl::endRefreshing()
{
    if (!_refreshing)
        return;
    _refreshing = false;
    if (auto parent = scrollView()) {
        gfx::EdgeInsets inset = parent->contentInset();
        // Subtracts from the current inset, so that changes made to it during the refresh are
        // kept.
        inset.top -= _insetAdded;
        parent->setContentInset(inset);
        // Content left showing the control slides back to the top.
        if (parent->contentOffset().y < -inset.top && !parent->isDragging())
            parent->setContentOffset({parent->contentOffset().x, -inset.top}, true);
    }
    _insetAdded = 0;
    setNeedsDisplay();
}

void RefreshControl::setTintColor(std::optional<gfx::Color> tint)
{
    _tint = tint;
    setNeedsDisplay();
}

void RefreshControl::drawRect(gfx::Context& context, const gfx::Rect&)
{
    gfx::Rect box = bounds();
    gfx::Point centre = box.center();
    context.setStrokeColor(_tint.value_or(gfx::Color::grey(0.5)));
    context.setLineWidth(3);
    context.beginPath();
    // A ring while refreshing, an open arc while pulling.
    double sweep = _refreshing ? 2 * M_PI - 0.8 : M_PI;
    context.addArc(centre, 10, -M_PI / 2, -M_PI / 2 + sweep, false);
    context.strokePath();
}

} // namespace ui
