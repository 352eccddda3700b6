/*
 * Draws the popover's panel and lays out what sits on it. Drawing builds one outline from the
 * bounds, the arrow direction and the aim point, clips to it, then paints header, fill and edge
 * lines. Layout is separate: setupViews places the title label and the hosted view, and runs after
 * each change of frame or bounds and at each layout pass. Both halves rely on the same numbers, an
 * arrow 20 long and margins of 10, so a change to one needs the matching change in the other.
 */
#include "kit/ZNPopoverView.h"

#include "platform/foundation/Log.h"

#include <array>

namespace {

constexpr double cornerRadius = 10;
constexpr double arrowLength = 20;
constexpr double arrowHalfBase = 10;

// The header gradient has its own pair of ends for an upward arrow. In each row bottomWithArrowUp
// equals fill, so that header runs into the body without a step; in the row for tint 2, bottom is
// 0.1 while fill is 0.3.
struct TintColours {
    gfx::Color topWithArrowUp;
    gfx::Color top;
    gfx::Color bottomWithArrowUp;
    gfx::Color bottom;
    gfx::Color fill;
};

// Tint 0 is a flat white panel; a tint outside 0 to 4 draws as the default, 1.
const TintColours& coloursForTint(int tint)
{
    static const std::array<TintColours, 5> colours{{
        {gfx::Color::grey(1), gfx::Color::grey(1), gfx::Color::grey(1), gfx::Color::grey(1), gfx::Color::grey(1)},
        {gfx::Color::grey(0.6), gfx::Color::grey(0.4), gfx::Color::grey(0.1), gfx::Color::grey(0.1), gfx::Color::grey(0.1)},
        {gfx::Color::grey(0.8), gfx::Color::grey(0.6), gfx::Color::grey(0.3), gfx::Color::grey(0.1), gfx::Color::grey(0.3)},
        {{0.35, 0.72, 0.17}, {0.45, 0.82, 0.27}, {0.18, 0.3, 0.03}, {0.18, 0.3, 0.03}, {0.18, 0.3, 0.03}},
        {{0.72, 0.35, 0.32}, {0.82, 0.45, 0.42}, {0.36, 0, 0.09}, {0.36, 0, 0.09}, {0.36, 0, 0.09}},
    }};
    // The lower bound is tested before the cast, since a negative tint would turn into a huge
    // index.
    return colours[tint >= 0 && tint < int(colours.size()) ? size_t(tint) : 1];
}

// Where the arrow's base starts along a side of `length`: 10 before the point it aims at,
// kept off the near corner.
double arrowBase(double aim, double inset, double length)
{
    // With inset 2 and length 200, an aim of 100 gives a base from 90 to 110 with the tip at 100.
    // An aim of 5 would start at -5 and is raised to 12; an aim of 195 would start at 185 and is
    // lowered to 176.
    double base = aim - arrowHalfBase;
    if (base < inset + cornerRadius)
        return inset + cornerRadius;
    if (base + 2 * arrowHalfBase + 2 * inset > length)
        return length - 2 * arrowHalfBase - 2 * inset;
    return base;
}

} // namespace

std::shared_ptr<ZNPopoverView> ZNPopoverView::initWithFrame(const gfx::Rect& frame)
{
    auto view = std::make_shared<ZNPopoverView>(frame);
    // The constructor makes the label but does not attach it, so a panel built without this
    // function would show no title.
    view->addSubview(view->_titleLabel);
    view->setupViews();
    return view;
}

ZNPopoverView::ZNPopoverView(const gfx::Rect& frame) : View(frame)
{
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
    setClipsToBounds(true);
    layer()->setShadowOpacity(0.7);
    layer()->setShadowRadius(5);
    layer()->setShadowOffset({-3, 3});
    // The outline depends on the bounds, so a change of size has to draw the panel afresh and not
    // stretch the old picture.
    setContentMode(ui::ContentMode::Redraw);
    _titleLabel = std::make_shared<ui::Label>(gfx::Rect());
    _titleLabel->setBackgroundColor(gfx::Color::clear());
    _titleLabel->setTextColor(gfx::Color::white());
    _titleLabel->setTextAlignment(gfx::TextAlignment::Center);
    _titleLabel->setFont(gfx::Font("HelveticaNeue-Bold", 16));
}

ZNPopoverView::~ZNPopoverView()
{
    foundation::log("ZNPopoverView dealloc");
}

void ZNPopoverView::setArrowDirection(unsigned direction)
{
    _arrowDirection = direction;
    setNeedsDisplay();
}

void ZNPopoverView::addContentView(const std::shared_ptr<ui::View>& view)
{
    // Passing the view already hosted skips the removal and only lays out again. Passing null
    // takes the old view out and leaves the panel empty.
    if (view != _contentView.lock()) {
        if (auto old = _contentView.lock())
            old->removeFromSuperview();
        _contentView = view;
        if (view)
            addSubview(view);
    }
    setupViews();
}

void ZNPopoverView::setTitle(std::string title)
{
    _title = std::move(title);
    if (_titleLabel)
        _titleLabel->setText(_title);
    setNeedsLayout();
}

void ZNPopoverView::setBorder(bool border)
{
    _border = border;
    if (border)
        return;
    setClipsToBounds(true);
    _draw3dBorder = false;
    if (auto content = _contentView.lock()) {
        content->setClipsToBounds(true);
        content->layer()->setCornerRadius(cornerRadius);
    }
}

// Clockwise from the end of the top-left corner; each corner is an arc of radius 10
// tangent to both of its edges.
gfx::Path ZNPopoverView::newContentPathWithBorderWidth(double width, unsigned arrowDirection) const
{
    // At 10, the body for each of the four arrow directions equals the frame setupViews gives an
    // untitled hosted view. For Down both are (10, 10, w - 20, h - 40), so the hosted view,
    // rounded by the same radius, covers the body.
    const double b = _border ? width : 10;
    const double w = bounds().width();
    const double h = bounds().height();
    gfx::Rect body(b, b, w - 2 * b, h - 2 * b);
    switch (arrowDirection) {
    case ZNPopoverArrowDirectionUp:
        // The body gives up 20 on the arrow's side. In a 200 by 300 panel with b = 2 it is (2, 22,
        // 196, 276), and the arrow's tip lies at y = 2, still inside the bounds.
        body = {b, b + arrowLength, w - 2 * b, h - arrowLength - 2 * b};
        break;
    case ZNPopoverArrowDirectionDown:
        body = {b, b, w - 2 * b, h - arrowLength - 2 * b};
        break;
    case ZNPopoverArrowDirectionLeft:
        body = {b + arrowLength, b, w - arrowLength - 2 * b, h - 2 * b};
        break;
    case ZNPopoverArrowDirectionRight:
        body = {b, b, w - arrowLength - 2 * b, h - 2 * b};
        break;
    default:
        break;
    }
    const double ax = arrowBase(_relativeOrigin.x, b, w);
    const double ay = arrowBase(_relativeOrigin.y, b, h);
    const double left = body.minX(), top = body.minY(), right = body.maxX(), bottom = body.maxY();
    const double r = cornerRadius;

    gfx::Path path;
    path.moveTo({left + r, top});
    if (arrowDirection == ZNPopoverArrowDirectionUp) {
        path.lineTo({ax, top});
        path.lineTo({ax + arrowHalfBase, top - arrowLength});
        path.lineTo({ax + 2 * arrowHalfBase, top});
    }
    path.lineTo({right - r, top});
    path.addArcToPoint({right, top}, {right, top + r}, r);
    if (arrowDirection == ZNPopoverArrowDirectionRight) {
        path.lineTo({right, ay});
        path.lineTo({right + arrowLength + b, ay + arrowHalfBase});
        path.lineTo({right, ay + 2 * arrowHalfBase});
    }
    path.lineTo({right, bottom - r});
    path.addArcToPoint({right, bottom}, {right - r, bottom}, r);
    if (arrowDirection == ZNPopoverArrowDirectionDown) {
        // The bottom edge is walked from right to left, so the arrow's right base point comes
        // first; the other order would make the outline cross itself.
        path.lineTo({ax + 2 * arrowHalfBase, bottom});
        path.lineTo({ax + arrowHalfBase, bottom + arrowLength});
        path.lineTo({ax, bottom});
    }
    path.lineTo({left + r, bottom});
    path.addArcToPoint({left, bottom}, {left, bottom - r}, r);
    if (arrowDirection == ZNPopoverArrowDirectionLeft) {
        path.lineTo({left, ay + 2 * arrowHalfBase});
        path.lineTo({left - arrowLength - b, ay + arrowHalfBase});
        path.lineTo({left, ay});
    }
    path.lineTo({left, top + r});
    path.addArcToPoint({left, top}, {left + r, top}, r);
    path.closeSubpath();
    return path;
}

gfx::Gradient ZNPopoverView::newGradient() const
{
    const auto& colours = coloursForTint(_tint);
    bool up = _arrowDirection == ZNPopoverArrowDirectionUp;
    return {{up ? colours.topWithArrowUp : colours.top, up ? colours.bottomWithArrowUp : colours.bottom}, {}};
}

// The inset-1 stroke lies just outside the inset-2 clip, so only slivers of it show near
// the side arrows' tips; the order is kept as the panel has always been drawn.
void ZNPopoverView::drawRect(gfx::Context& context, const gfx::Rect& rect)
{
    View::drawRect(context, rect);
    const gfx::Gradient gradient = newGradient();
    const double w = bounds().width();
    const double h = bounds().height();
    context.saveGState();
    context.addPath(newContentPathWithBorderWidth(2, _arrowDirection));
    context.clip();

    bool tallHeader = _arrowDirection == ZNPopoverArrowDirectionUp || _arrowDirection == ZNPopoverArrowDirectionNone;
    // The gradient starts at y = 0 of the view, not of the body. With an upward arrow the body
    // begins at 22, so the arrow takes up the first part of the 40 and the body's top strip the
    // rest.
    const double headerEnd = tallHeader ? 40 : 20;
    context.drawLinearGradient(gradient, {w / 2, 0}, {w / 2, headerEnd});
    context.setFillColor(coloursForTint(_tint).fill);
    context.fillRect({0, headerEnd, w, h - headerEnd});

    context.setLineWidth(1);
    context.setLineCap(gfx::LineCap::Round);
    context.setLineJoin(gfx::LineJoin::Round);
    context.setStrokeColor(gfx::Color::grey(0.7));
    // This is the clip's own outline, so the line of width 1 is centred on the clip edge and only
    // its inner half shows.
    context.addPath(newContentPathWithBorderWidth(2, _arrowDirection));
    context.strokePath();
    context.setStrokeColor(gfx::Color::grey(0.4));
    context.addPath(newContentPathWithBorderWidth(1, _arrowDirection));
    context.strokePath();

    if (_draw3dBorder) {
        auto content = _contentView.lock();
        // If the hosted view is gone, an empty rectangle stands in for its frame. The second,
        // darker line runs 1 outside the first on every side.
        gfx::Rect frame = content ? content->frame() : gfx::Rect();
        context.setStrokeColor(gfx::Color::grey(0.7));
        context.strokeRect(frame);
        context.setStrokeColor(gfx::Color::grey(0.4));
        context.strokeRect(frame.insetBy(-1, -1));
    }
    context.restoreGState();
}

void ZNPopoverView::setupViews()
{
    // The frame changes while the panel is being made, before the label exists.
    if (!_titleLabel)
        return;
    const double w = bounds().width();
    const double h = bounds().height();
    // With an arrow, a title moves the hosted view down by 30 and takes 30 from its height.
    // Without one the shift is only 10, because the untitled view already starts at 30.
    const bool titled = !_title.empty();
    gfx::Rect label(10, 10, w - 20, 20);
    gfx::Rect hosted;
    switch (_arrowDirection) {
    case ZNPopoverArrowDirectionUp:
        label = {10, 30, w - 20, 20};
        hosted = titled ? gfx::Rect(10, 60, w - 20, h - 70) : gfx::Rect(10, 30, w - 20, h - 40);
        break;
    case ZNPopoverArrowDirectionDown:
        hosted = titled ? gfx::Rect(10, 40, w - 20, h - 70) : gfx::Rect(10, 10, w - 20, h - 40);
        break;
    case ZNPopoverArrowDirectionLeft:
        hosted = titled ? gfx::Rect(30, 40, w - 40, h - 50) : gfx::Rect(30, 10, w - 40, h - 20);
        break;
    case ZNPopoverArrowDirectionRight:
        hosted = titled ? gfx::Rect(10, 40, w - 40, h - 50) : gfx::Rect(10, 10, w - 40, h - 20);
        break;
    case ZNPopoverArrowDirectionNone:
        hosted = titled ? gfx::Rect(10, 40, w - 20, h - 50) : gfx::Rect(10, 30, w - 20, h - 40);
        break;
    default:
        _titleLabel->setText(_title);
        return;
    }
    _titleLabel->setFrame(label);
    if (auto content = _contentView.lock())
        content->setFrame(hosted);
    _titleLabel->setText(_title);
}

void ZNPopoverView::layoutSubviews()
{
    View::layoutSubviews();
    setupViews();
}

void ZNPopoverView::setFrame(const gfx::Rect& frame)
{
    // The base call comes first because setupViews reads the new bounds. setupViews sets only the
    // subviews' frames, so it does not lead back here.
    View::setFrame(frame);
    setupViews();
}

void ZNPopoverView::setBounds(const gfx::Rect& bounds)
{
    View::setBounds(bounds);
    setupViews();
}
