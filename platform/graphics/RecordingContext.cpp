/*
 * Turns drawing calls into a list of records instead of pixels. Each backend override calls
 * record, which stores the kind with the current transform and alpha, and then fills in the fields
 * that kind uses. Paths are stored as they arrive, while gradient points, image and text
 * rectangles and layer bounds are mapped through the current transform here. The description
 * methods turn the same list into text.
 */
#include "platform/graphics/RecordingContext.h"

#include "platform/graphics/Image.h"

#include <fmt/format.h>

namespace gfx {

namespace {

const char* kindName(RecordedOperation::Kind kind)
{
    using Kind = RecordedOperation::Kind;
    // There is no default case, so a compiler that checks enum switches can point out a kind
    // without a name.
    switch (kind) {
    case Kind::Save: return "save";
    case Kind::Restore: return "restore";
    case Kind::Fill: return "fill";
    case Kind::Stroke: return "stroke";
    case Kind::Clip: return "clip";
    case Kind::LinearGradient: return "linear-gradient";
    case Kind::RadialGradient: return "radial-gradient";
    case Kind::Image: return "image";
    case Kind::Text: return "text";
    case Kind::BeginTransparencyLayer: return "begin-transparency-layer";
    case Kind::EndTransparencyLayer: return "end-transparency-layer";
    case Kind::BeginShadowLayer: return "begin-shadow-layer";
    case Kind::EndShadowLayer: return "end-shadow-layer";
    case Kind::ShadowOfPath: return "shadow-of-path";
    }
    return "?";
}

} // namespace

std::string RecordedOperation::description() const
{
    using Kind = RecordedOperation::Kind;
    std::string line = kindName(kind);
    // Prints only the fields that matter for the kind.
    switch (kind) {
    case Kind::Fill:
    case Kind::Clip:
        // A clip never sets a colour, so its line shows the default one.
        line += fmt::format(" {} {}", path.boundingBox().description(), color.description());
        break;
    case Kind::Stroke:
        // The box is in device space but the width is in user space: under a scale of 2 the box
        // doubles while a width of 1 still prints as 1.
        line += fmt::format(" {} {} width {}", path.boundingBox().description(), color.description(), lineWidth);
        break;
    case Kind::LinearGradient:
    case Kind::RadialGradient:
        line += fmt::format(" from {},{} to {},{} stops {}", start.x, start.y, end.x, end.y, gradient.stops().size());
        break;
    case Kind::Image:
        line += fmt::format(" {} from {}", rect.description(), source.description());
        break;
    case Kind::Text:
        line += fmt::format(" \"{}\" {}", text, rect.description());
        break;
    case Kind::ShadowOfPath:
        line += fmt::format(" {} radius {}", path.boundingBox().description(), shadow.radius);
        break;
    // Saves, restores and layers print their name alone; layer bounds and shadows have to be read
    // from the record.
    default:
        break;
    }
    return line;
}

RecordingContext::RecordingContext(const AffineTransform& base)
{
    // No kind of operation stands for a transform change, so the base shows up only in the ctm and
    // the mapped geometry of later records.
    concatCTM(base);
}

std::vector<RecordedOperation> RecordingContext::operations(RecordedOperation::Kind kind) const
{
    // The matches are copies, so they outlive clear() and further drawing, unlike the reference
    // the other overload returns.
    std::vector<RecordedOperation> result;
    for (const auto& operation : _operations) {
        if (operation.kind == kind)
            result.push_back(operation);
    }
    return result;
}

std::string RecordingContext::description() const
{
    std::string text;
    for (const auto& operation : _operations)
        text += operation.description() + "\n";
    return text;
}

// The reference points into the vector and holds only until the next record or clear, as growth
// can move the elements. Callers fill in their fields right away.
RecordedOperation& RecordingContext::record(RecordedOperation::Kind kind)
{
    RecordedOperation operation;
    operation.kind = kind;
    // Transform and alpha are copied now, so later state changes leave the record as it was.
    // Fields the caller doesn't set keep their defaults.
    operation.ctm = ctm();
    operation.alpha = state().alpha;
    _operations.push_back(std::move(operation));
    return _operations.back();
}

void RecordingContext::backendSave()
{
    record(RecordedOperation::Kind::Save);
}

void RecordingContext::backendRestore()
{
    record(RecordedOperation::Kind::Restore);
}

void RecordingContext::backendFill(const Path& devicePath)
{
    auto& operation = record(RecordedOperation::Kind::Fill);
    operation.path = devicePath;
    // The colour is stored as set, with the context's alpha beside it in its own field rather than
    // multiplied in.
    operation.color = state().fillColor;
}

void RecordingContext::backendStroke(const Path& devicePath)
{
    auto& operation = record(RecordedOperation::Kind::Stroke);
    operation.path = devicePath;
    operation.color = state().strokeColor;
    // Line width and dash lengths come straight from the state, without the transform; the
    // record's ctm is there to convert them.
    operation.lineWidth = state().lineWidth;
    operation.lineCap = state().lineCap;
    operation.lineJoin = state().lineJoin;
    operation.dashLengths = state().dashLengths;
}

void RecordingContext::backendClip(const Path& devicePath)
{
    record(RecordedOperation::Kind::Clip).path = devicePath;
}

void RecordingContext::backendLinearGradient(const Gradient& gradient, Point start, Point end, unsigned options)
{
    auto& operation = record(RecordedOperation::Kind::LinearGradient);
    operation.gradient = gradient;
    // The points arrive in user space and are mapped here, unlike the paths.
    operation.start = ctm().apply(start);
    operation.end = ctm().apply(end);
    operation.options = options;
}

void RecordingContext::backendRadialGradient(const Gradient& gradient, Point startCenter, double startRadius,
    Point endCenter, double endRadius, unsigned options)
{
    auto& operation = record(RecordedOperation::Kind::RadialGradient);
    operation.gradient = gradient;
    operation.start = ctm().apply(startCenter);
    operation.end = ctm().apply(endCenter);
    // Only the centres are mapped. Under a plain scale of 2, a centre at (10,10) is recorded as
    // (20,20) while a radius of 5 stays 5.
    operation.startRadius = startRadius;
    operation.endRadius = endRadius;
    operation.options = options;
}

void RecordingContext::backendImage(const Image& image, const Rect& sourcePixels, const Rect& destination)
{
    auto& operation = record(RecordedOperation::Kind::Image);
    // The destination goes to device space, but the source stays in the image's own pixels. Of the
    // image itself only the size is kept.
    operation.rect = ctm().apply(destination);
    operation.source = sourcePixels;
    operation.imageSize = image.size();
}

void RecordingContext::backendText(const std::string& text, const Font& font, const Rect& rect, const TextStyle& style)
{
    auto& operation = record(RecordedOperation::Kind::Text);
    operation.text = text;
    operation.font = font;
    operation.rect = ctm().apply(rect);
    // The colour is also in textStyle; this copy lets description's callers and tests read it from
    // the same field as for fills.
    operation.color = style.color;
    operation.textStyle = style;
}

void RecordingContext::backendBeginTransparencyLayer(const std::optional<Rect>& bounds)
{
    auto& operation = record(RecordedOperation::Kind::BeginTransparencyLayer);
    // Without bounds the rectangle stays at its default, zero-sized at the origin, which is empty
    // but not null.
    if (bounds)
        operation.rect = ctm().apply(*bounds);
}

void RecordingContext::backendEndTransparencyLayer()
{
    record(RecordedOperation::Kind::EndTransparencyLayer);
}

void RecordingContext::backendBeginShadowLayer(const Shadow& shadow, const std::optional<Rect>& bounds)
{
    auto& operation = record(RecordedOperation::Kind::BeginShadowLayer);
    // The shadow is stored as given, without applying the transform; only the bounds are mapped.
    operation.shadow = shadow;
    if (bounds)
        operation.rect = ctm().apply(*bounds);
}

void RecordingContext::backendEndShadowLayer()
{
    record(RecordedOperation::Kind::EndShadowLayer);
}

void RecordingContext::backendShadowOfPath(const Path& devicePath, const Shadow& shadow,
    const std::optional<Rect>& covered)
{
    auto& operation = record(RecordedOperation::Kind::ShadowOfPath);
    operation.path = devicePath;
    operation.shadow = shadow;
    // Stored as it arrives, like the path, with no transform applied, unlike the bounds of layers.
    if (covered)
        operation.rect = *covered;
}

} // namespace gfx
