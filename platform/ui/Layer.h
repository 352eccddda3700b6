#pragma once

#include "platform/foundation/Date.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ContentMode.h"
#include "platform/ui/LayerProperties.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Layer;

// What a view does for the layer that backs it: draw its content and lay out its
// sublayers (the view's subviews).
class LayerDelegate {
public:
    virtual void drawLayer(Layer& layer, gfx::Context& context) = 0;
    virtual void layoutSublayersOfLayer(Layer& layer) = 0;

protected:
    ~LayerDelegate() = default;
};

// A rectangle of content in a tree of layers: every view has one, and free layers
// (gradients, shapes, dots) can be added to any layer. A layer owns its sublayers and
// its running animations; its superlayer is a weak back reference. Always made as a
// shared object (std::make_shared). Main thread only.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Geometry (model values).
    const gfx::Rect& bounds() const { return _model.bounds; }
    void setBounds(const gfx::Rect& bounds);
    gfx::Point position() const { return _model.position; }
    void setPosition(gfx::Point position);
    gfx::Point anchorPoint() const { return _model.anchorPoint; }
    void setAnchorPoint(gfx::Point anchorPoint);
    // The bounds placed in the superlayer; setting it keeps the anchor point.
    gfx::Rect frame() const { return _model.frame(); }
    void setFrame(const gfx::Rect& frame);
    const gfx::AffineTransform& transform() const { return _model.transform; }
    void setTransform(const gfx::AffineTransform& transform);

    // Appearance.
    double opacity() const { return _model.opacity; }
    void setOpacity(double opacity);
    bool isHidden() const { return _hidden; }
    void setHidden(bool hidden);
    const std::optional<gfx::Color>& backgroundColor() const { return _model.backgroundColor; }
    void setBackgroundColor(std::optional<gfx::Color> color);
    double cornerRadius() const { return _cornerRadius; }
    void setCornerRadius(double radius);
    // Clips the layer's content and its sublayers to its bounds (rounded by the corner
    // radius). As on phones the shadow is clipped as well.
    bool masksToBounds() const { return _masksToBounds; }
    void setMasksToBounds(bool masks);
    double borderWidth() const { return _borderWidth; }
    void setBorderWidth(double width);
    gfx::Color borderColor() const { return _borderColor; }
    void setBorderColor(gfx::Color color);

    // Shadow: drawn when the opacity is above 0 and there is a colour; its shape is the
    // shadow path, or without one the alpha of everything the layer and its sublayers draw.
    const std::optional<gfx::Color>& shadowColor() const { return _shadowColor; }
    void setShadowColor(std::optional<gfx::Color> color);
    double shadowOpacity() const { return _shadowOpacity; }
    void setShadowOpacity(double opacity);
    double shadowRadius() const { return _shadowRadius; }
    void setShadowRadius(double radius);
    gfx::Size shadowOffset() const { return _shadowOffset; }
    void setShadowOffset(gfx::Size offset);
    const std::optional<gfx::Path>& shadowPath() const { return _shadowPath; }
    void setShadowPath(std::optional<gfx::Path> path);

    // An image shown in the bounds, placed by the gravity (images with cap insets drawn
    // in nine parts when scaled to fill).
    const std::shared_ptr<gfx::Image>& contents() const { return _contents; }
    void setContents(std::shared_ptr<gfx::Image> contents);
    ContentMode contentsGravity() const { return _contentsGravity; }
    void setContentsGravity(ContentMode gravity);

    // Kept for the code that sets it; every frame is drawn afresh.
    bool shouldRasterize() const { return _shouldRasterize; }
    void setShouldRasterize(bool rasterize) { _shouldRasterize = rasterize; }
    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }

    // The tree.
    std::shared_ptr<Layer> superlayer() const { return _superlayer.lock(); }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return _sublayers; }
    void addSublayer(std::shared_ptr<Layer> layer);
    void insertSublayerAtIndex(std::shared_ptr<Layer> layer, size_t index);
    void insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling);
    void insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling);
    void removeFromSuperlayer();
    bool isAncestorOf(const Layer& layer) const;

    // Layout: a change of the bounds' size marks the layer; layoutIfNeeded lays out the
    // marked layers of this subtree (a view's layer asks its view).
    void setNeedsLayout();
    bool needsLayout() const { return _needsLayout; }
    void layoutIfNeeded();
    virtual void layoutSublayers() {}

    // Display: drawInContext draws the layer's own content in its bounds coordinates
    // (a view's layer asks its view); the renderer calls it for every frame.
    void setNeedsDisplay();
    bool needsDisplay() const { return _needsDisplay; }
    void display(gfx::Context& context);
    virtual void drawInContext(gfx::Context& context);
    // Whether what drawInContext draws is cut at the bounds, as a layer's own backing
    // picture is; shapes are not.
    virtual bool clipsContentToBounds() const { return true; }
    // Where the layer's own drawing may land, in its bounds coordinates.
    virtual gfx::Rect drawingBounds() const { return bounds(); }

    // Explicit animations, by key. Adding under a key that is in use replaces the running
    // animation, whose completion then runs with finished = false at the end of the turn.
    // An empty key never replaces anything.
    void addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key);
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    std::shared_ptr<const Animation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    bool hasRunningAnimations() const;
    bool subtreeHasRunningAnimations() const;
    // Whether a view animation that does not allow touches is running.
    bool blocksUserInteraction() const;

    const LayerProperties& model() const { return _model; }
    // The values shown now: the model with the running animations applied.
    LayerProperties presentation() const;
    LayerProperties presentationAt(foundation::Date date) const;

    // The view whose layer this is, or nothing. Set by the view, cleared when it goes.
    LayerDelegate* delegate() const { return _delegate; }
    void setDelegate(LayerDelegate* delegate) { _delegate = delegate; }

    // Change tracking for whoever draws the tree: any change in this layer's subtree
    // sets the flag of the tree's root and calls the root's observer (once until the
    // flag is taken).
    void setChangeObserver(std::function<void()> observer) { _changeObserver = std::move(observer); }
    bool takeChanges();
    void markChanged();

private:
    struct RunningAnimation {
        std::string key;
        std::shared_ptr<Animation> animation;
        foundation::Date begin;
        uint64_t identifier;
        bool completed = false;
    };

    void changeModel(std::string_view keyPath, const std::function<void(LayerProperties&)>& change);
    void animationReachedEnd(uint64_t identifier);
    static void deliverStop(const RunningAnimation& running);
    bool insertionIsValid(const std::shared_ptr<Layer>& layer) const;

    LayerProperties _model;
    bool _hidden = false;
    double _cornerRadius = 0;
    bool _masksToBounds = false;
    double _borderWidth = 0;
    gfx::Color _borderColor = gfx::Color::black();
    std::optional<gfx::Color> _shadowColor = gfx::Color::black();
    double _shadowOpacity = 0;
    double _shadowRadius = 3;
    gfx::Size _shadowOffset{0, -3};
    std::optional<gfx::Path> _shadowPath;
    std::shared_ptr<gfx::Image> _contents;
    ContentMode _contentsGravity = ContentMode::ScaleToFill;
    bool _shouldRasterize = false;
    std::string _name;

    std::weak_ptr<Layer> _superlayer;
    std::vector<std::shared_ptr<Layer>> _sublayers;
    LayerDelegate* _delegate = nullptr;

    bool _needsLayout = true;
    bool _needsDisplay = true;
    bool _changed = false;
    std::function<void()> _changeObserver;

    std::vector<RunningAnimation> _animations;
    uint64_t _nextAnimation = 1;
};

} // namespace ui
