#pragma once

#include "platform/graphics/Context.h"

#include <optional>
#include <string>
#include <vector>

namespace gfx {

// One painting operation as a recording context saw it. Geometry is in device space
// (after the transform of the moment), so a test reads where things landed.
struct RecordedOperation {
    enum class Kind {
        Save,
        Restore,
        Fill,
        Stroke,
        Clip,
        LinearGradient,
        RadialGradient,
        Image,
        Text,
        BeginTransparencyLayer,
        EndTransparencyLayer,
        BeginShadowLayer,
        EndShadowLayer,
        ShadowOfPath,
    };
    Kind kind;
    AffineTransform ctm;
    double alpha = 1;
    // Fill, Stroke, Clip, ShadowOfPath.
    Path path;
    // Fill and Stroke: the colour; Text: the text colour.
    Color color;
    // Stroke (user space).
    double lineWidth = 0;
    LineCap lineCap = LineCap::Butt;
    LineJoin lineJoin = LineJoin::Miter;
    std::vector<double> dashLengths;
    // Gradients: stops as given; start and end points (centres for radial ones).
    Gradient gradient;
    Point start;
    Point end;
    double startRadius = 0;
    double endRadius = 0;
    unsigned options = 0;
    // Image: destination; Text: layout rectangle; layers: their bounds when given;
    // ShadowOfPath: the rectangle left out.
    Rect rect;
    // Image: the part of the image, in pixels.
    Rect source;
    Size imageSize;
    // Text.
    std::string text;
    std::optional<Font> font;
    TextStyle textStyle;
    // Shadow layers and ShadowOfPath.
    Shadow shadow;

    std::string description() const;
};

// A context that draws nothing and records every operation, for tests that check what a
// view drew without comparing pixels.
class RecordingContext final : public Context {
public:
    // A base transform (for example the scale of a screen).
    explicit RecordingContext(const AffineTransform& base = AffineTransform::identity());

    const std::vector<RecordedOperation>& operations() const { return _operations; }
    std::vector<RecordedOperation> operations(RecordedOperation::Kind kind) const;
    // One line per operation.
    std::string description() const;
    void clear() { _operations.clear(); }

protected:
    void backendSave() override;
    void backendRestore() override;
    void backendFill(const Path& devicePath) override;
    void backendStroke(const Path& devicePath) override;
    void backendClip(const Path& devicePath) override;
    void backendLinearGradient(const Gradient& gradient, Point start, Point end, unsigned options) override;
    void backendRadialGradient(const Gradient& gradient, Point startCenter, double startRadius, Point endCenter,
        double endRadius, unsigned options) override;
    void backendImage(const Image& image, const Rect& sourcePixels, const Rect& destination) override;
    void backendText(const std::string& text, const Font& font, const Rect& rect, const TextStyle& style) override;
    void backendBeginTransparencyLayer(const std::optional<Rect>& bounds) override;
    void backendEndTransparencyLayer() override;
    void backendBeginShadowLayer(const Shadow& shadow, const std::optional<Rect>& bounds) override;
    void backendEndShadowLayer() override;
    void backendShadowOfPath(const Path& devicePath, const Shadow& shadow, const std::optional<Rect>& covered) override;

private:
    RecordedOperation& record(RecordedOperation::Kind kind);

    std::vector<RecordedOperation> _operations;
};

} // namespace gfx
