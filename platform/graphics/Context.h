#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Gradient.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/TextStyle.h"

#include <optional>
#include <string>
#include <vector>

namespace gfx {

class Image;

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

// A shadow cast by what is drawn: offset and blur radius in user space, colour with the
// shadow's opacity in its alpha.
struct Shadow {
    Size offset;
    double radius = 0;
    Color color = Color::black().withAlpha(1.0 / 3);
};

// A drawing context with the imaging model views draw with: a current transform, a
// graphics state that save/restore brackets, a current path, a clip, and painting of
// paths, gradients, images and text. Coordinates are in points with y growing
// downwards. Painting consumes the current path, as on phones.
//
// This class keeps the state and builds paths; backends (cairo, a recording one for
// tests) get every painting operation with the path already in device space.
class Context {
public:
    virtual ~Context() = default;

    struct State {
        AffineTransform ctm;
        Color fillColor = Color::black();
        Color strokeColor = Color::black();
        double lineWidth = 1;
        LineCap lineCap = LineCap::Butt;
        LineJoin lineJoin = LineJoin::Miter;
        double miterLimit = 10;
        std::vector<double> dashLengths;
        double dashPhase = 0;
        double alpha = 1;
    };

    void saveGState();
    void restoreGState();
    const State& state() const { return _states.back(); }

    void concatCTM(const AffineTransform& transform);
    void translateCTM(double tx, double ty);
    void scaleCTM(double sx, double sy);
    void rotateCTM(double angle);
    const AffineTransform& ctm() const { return state().ctm; }

    void setFillColor(Color color) { current().fillColor = color; }
    void setStrokeColor(Color color) { current().strokeColor = color; }
    void setLineWidth(double width) { current().lineWidth = width; }
    void setLineCap(LineCap cap) { current().lineCap = cap; }
    void setLineJoin(LineJoin join) { current().lineJoin = join; }
    void setMiterLimit(double limit) { current().miterLimit = limit; }
    // No lengths: solid lines.
    void setLineDash(double phase, std::vector<double> lengths);
    // Multiplies the alpha of everything painted afterwards.
    void setAlpha(double alpha);

    void beginPath() { _path = Path(); }
    void moveTo(Point point);
    void lineTo(Point point);
    void curveTo(Point control1, Point control2, Point end);
    void addArcToPoint(Point tangent1, Point tangent2, double radius);
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addRect(const Rect& rect);
    void addRoundedRect(const Rect& rect, double cornerRadius);
    void addEllipseInRect(const Rect& rect);
    void addPath(const Path& path);
    void closePath() { _path.closeSubpath(); }
    bool isPathEmpty() const { return _path.isEmpty(); }

    void fillPath();
    void strokePath();
    // Intersects the clip with the current path (non-zero winding).
    void clip();
    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);
    void clipToRect(const Rect& rect);
    void fillEllipseInRect(const Rect& rect);
    void strokeLineSegments(const std::vector<Point>& points);

    // Fills the clip with the gradient along the line from start to end; beyond the ends
    // only what the options ask for is painted.
    void drawLinearGradient(const Gradient& gradient, Point start, Point end, unsigned options = 0);
    void drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius, Point endCenter,
        double endRadius, unsigned options = 0);

    // The image scaled into the rectangle; an image with cap insets is drawn in nine
    // parts, its corners unscaled, its edges stretched along and its centre both ways.
    void drawImage(const Image& image, const Rect& rect);

    // The text laid out in the rectangle's width from its top, cut at its bottom.
    void drawText(const std::string& text, const Font& font, const Rect& rect, const TextStyle& style);

    // Everything painted until the matching end is composited as one picture, with the
    // alpha of the state at the beginning. With bounds (user space), what is painted
    // outside them is lost: a smaller picture to compose.
    void beginTransparencyLayer(std::optional<Rect> bounds = std::nullopt);
    void endTransparencyLayer();
    // Everything painted until the matching end casts the shadow (from its alpha), then
    // is composited like a transparency layer.
    void beginShadowLayer(const Shadow& shadow, std::optional<Rect> bounds = std::nullopt);
    void endShadowLayer();
    // Paints only the shadow that the path, filled, would cast. A rectangle that opaque
    // drawing will cover next may be named: the shadow is not painted under it.
    void drawShadowOfPath(const Path& path, const Shadow& shadow, std::optional<Rect> coveredNext = std::nullopt);

protected:
    Context() = default;
    // Back to a single graphics state with the given base transform and no path.
    void resetState(const AffineTransform& base);

    // Backend operations. Paths and rectangles arrive in device space; the state is the
    // current one (transform, colours, line style, alpha).
    virtual void backendSave() = 0;
    virtual void backendRestore() = 0;
    virtual void backendFill(const Path& devicePath) = 0;
    virtual void backendStroke(const Path& devicePath) = 0;
    virtual void backendClip(const Path& devicePath) = 0;
    // Gradient geometry in user space: the backend applies the current transform.
    virtual void backendLinearGradient(const Gradient& gradient, Point start, Point end, unsigned options) = 0;
    virtual void backendRadialGradient(const Gradient& gradient, Point startCenter, double startRadius,
        Point endCenter, double endRadius, unsigned options) = 0;
    // The part of the image in pixels, drawn into the rectangle in user space.
    virtual void backendImage(const Image& image, const Rect& sourcePixels, const Rect& destination) = 0;
    virtual void backendText(const std::string& text, const Font& font, const Rect& rect, const TextStyle& style) = 0;
    virtual void backendBeginTransparencyLayer(const std::optional<Rect>& bounds) = 0;
    virtual void backendEndTransparencyLayer() = 0;
    virtual void backendBeginShadowLayer(const Shadow& shadow, const std::optional<Rect>& bounds) = 0;
    virtual void backendEndShadowLayer() = 0;
    // The covered rectangle arrives in device space.
    virtual void backendShadowOfPath(const Path& devicePath, const Shadow& shadow, const std::optional<Rect>& covered) = 0;

private:
    State& current() { return _states.back(); }
    Point toDevice(Point point) const { return ctm().apply(point); }
    void appendUserPath(const Path& userPath, bool continuesCurrent);

    std::vector<State> _states = {State()};
    Path _path;
    int _transparencyDepth = 0;
};

} // namespace gfx
