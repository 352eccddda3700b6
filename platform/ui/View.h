#pragma once

#include "platform/graphics/Context.h"
#include "platform/ui/ContentMode.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/LayoutObject.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ViewAnimation.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class Event;
class Window;

// How a view follows its superview's size changes; the values are those phones use.
enum ViewAutoresizing : unsigned {
    ViewAutoresizingNone = 0,
    ViewAutoresizingFlexibleLeftMargin = 1 << 0,
    ViewAutoresizingFlexibleWidth = 1 << 1,
    ViewAutoresizingFlexibleRightMargin = 1 << 2,
    ViewAutoresizingFlexibleTopMargin = 1 << 3,
    ViewAutoresizingFlexibleHeight = 1 << 4,
    ViewAutoresizingFlexibleBottomMargin = 1 << 5,
};

// A rectangle of the screen in a tree of views, backed by a layer. A view owns its
// subviews (and its layer); its superview and its controller are weak back references.
// Views are always made as shared objects (std::make_shared). Main thread only.
//
// Geometry follows phones: the frame is the view's rectangle in its
// superview, the bounds are its own coordinates (their origin is the scroll offset of
// what it shows), the centre is the frame's middle, and the transform turns the view
// about its centre. Model values change at once; inside an animation block the shown
// values move towards them.
class View : public Responder, public LayoutObject, public std::enable_shared_from_this<View>, private LayerDelegate {
public:
    View();
    explicit View(const gfx::Rect& frame);
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    const std::shared_ptr<Layer>& layer() const { return _layer; }

    gfx::Rect frame() const { return _layer->frame(); }
    virtual void setFrame(const gfx::Rect& frame);
    gfx::Rect bounds() const { return _layer->bounds(); }
    virtual void setBounds(const gfx::Rect& bounds);
    gfx::Point center() const { return _layer->position(); }
    virtual void setCenter(gfx::Point center);
    const gfx::AffineTransform& transform() const { return _layer->transform(); }
    void setTransform(const gfx::AffineTransform& transform);

    double alpha() const { return _layer->opacity(); }
    void setAlpha(double alpha);
    bool isHidden() const { return _layer->isHidden(); }
    virtual void setHidden(bool hidden);
    bool isOpaque() const { return _opaque; }
    void setOpaque(bool opaque) { _opaque = opaque; }
    const std::optional<gfx::Color>& backgroundColor() const { return _layer->backgroundColor(); }
    virtual void setBackgroundColor(std::optional<gfx::Color> color);
    bool clipsToBounds() const { return _layer->masksToBounds(); }
    void setClipsToBounds(bool clips) { _layer->setMasksToBounds(clips); }
    int tag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    bool isUserInteractionEnabled() const { return _userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { _userInteractionEnabled = enabled; }
    bool isMultipleTouchEnabled() const { return _multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { _multipleTouchEnabled = enabled; }
    bool isExclusiveTouch() const { return _exclusiveTouch; }
    void setExclusiveTouch(bool exclusive) { _exclusiveTouch = exclusive; }
    unsigned autoresizingMask() const { return _autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { _autoresizingMask = mask; }
    bool autoresizesSubviews() const { return _autoresizesSubviews; }
    void setAutoresizesSubviews(bool resizes) { _autoresizesSubviews = resizes; }
    // Also places the layer's contents; Redraw redraws the view whenever its size changes.
    ContentMode contentMode() const { return _layer->contentsGravity(); }
    virtual void setContentMode(ContentMode mode);

    // The tree. Subviews are in back-to-front order.
    std::shared_ptr<View> superview() const { return _superview.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return _subviews; }
    // The window at the top of the tree, if the top is one.
    std::shared_ptr<Window> window() const;
    void addSubview(std::shared_ptr<View> view);
    void insertSubviewAtIndex(std::shared_ptr<View> view, size_t index);
    void insertSubviewBelowSubview(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling);
    void insertSubviewAboveSubview(std::shared_ptr<View> view, const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    bool isDescendantOfView(const View* view) const;
    // This view or the first view of its subtree (depth first) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);

    // Hooks around changes of the tree, for subclasses.
    virtual void didAddSubview(View&) {}
    virtual void willRemoveSubview(View&) {}
    virtual void willMoveToSuperview(View*) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window*) {}
    virtual void didMoveToWindow() {}

    // Layout. A change of size marks the view; layoutIfNeeded lays out the marked views
    // of this subtree, each before its subviews.
    void setNeedsLayout() { _layer->setNeedsLayout(); }
    bool needsLayout() const { return _layer->needsLayout(); }
    void layoutIfNeeded() { _layer->layoutIfNeeded(); }
    virtual void layoutSubviews() {}
    virtual gfx::Size sizeThatFits(gfx::Size size) const;
    void sizeToFit();

    // Display. drawRect draws the view's own content, cut at its bounds, below its
    // subviews; the context is in the view's bounds coordinates.
    void setNeedsDisplay() { _layer->setNeedsDisplay(); }
    bool needsDisplay() const { return _layer->needsDisplay(); }
    virtual void drawRect(gfx::Context& context, const gfx::Rect& rect);

    // Coordinates between views (bounds offsets and transforms included). A null view
    // means the coordinates of this view's window (the top of its tree).
    gfx::Point convertPointToView(gfx::Point point, const View* view) const;
    gfx::Point convertPointFromView(gfx::Point point, const View* view) const;
    gfx::Rect convertRectToView(const gfx::Rect& rect, const View* view) const;
    gfx::Rect convertRectFromView(const gfx::Rect& rect, const View* view) const;

    // The front-most view of this subtree that contains the point (in this view's
    // coordinates). Hidden views, views with alpha below 0.01, views that take no
    // touches and views in an animation that does not allow them are passed over,
    // with their subviews.
    virtual std::shared_ptr<View> hitTest(gfx::Point point, const Event* event);
    virtual bool pointInside(gfx::Point point, const Event* event) const;

    // The controller whose root view this is comes next in the responder chain, then
    // the superview.
    std::shared_ptr<Responder> nextResponder() const override;
    std::shared_ptr<Responder> viewDelegate() const { return _viewDelegate.lock(); }
    void setViewDelegate(std::weak_ptr<Responder> controller) { _viewDelegate = std::move(controller); }

    // Gesture recognisers see the touches of this view and of its subviews before the
    // views do. The view owns them, in the order they were added.
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return _gestureRecognizers; }

    // Animation blocks (see ViewAnimation).
    static void animateWithDuration(double duration, const std::function<void()>& animations);
    static void animateWithDuration(double duration, const std::function<void()>& animations,
        std::function<void(bool finished)> completion);
    static void animateWithDuration(double duration, double delay, unsigned options,
        const std::function<void()>& animations, std::function<void(bool finished)> completion);

protected:
    std::shared_ptr<Responder> responderPointer() override { return shared_from_this(); }
    // For views backed by a layer of another class.
    View(const gfx::Rect& frame, std::shared_ptr<Layer> layer);

private:
    void drawLayer(Layer& layer, gfx::Context& context) override;
    void layoutSublayersOfLayer(Layer& layer) override;

    void applyBounds(const gfx::Rect& bounds);
    void applyCenter(gfx::Point center);
    void sizeChanged(gfx::Size oldSize);
    void resizeWithOldSuperviewSize(gfx::Size oldSize);
    void insertSubview(std::shared_ptr<View> view, size_t index);
    void placeLayer(size_t index);
    static void notifyWindowChange(View& view, Window* oldWindow, Window* newWindow, bool after);
    gfx::AffineTransform transformToTop(const View** top) const;

    std::shared_ptr<Layer> _layer;
    std::weak_ptr<View> _superview;
    std::vector<std::shared_ptr<View>> _subviews;
    std::weak_ptr<Responder> _viewDelegate;
    std::vector<std::shared_ptr<GestureRecognizer>> _gestureRecognizers;
    int _tag = 0;
    bool _opaque = true;
    bool _userInteractionEnabled = true;
    bool _multipleTouchEnabled = false;
    bool _exclusiveTouch = false;
    unsigned _autoresizingMask = ViewAutoresizingNone;
    bool _autoresizesSubviews = true;
};

} // namespace ui
