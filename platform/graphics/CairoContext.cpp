/*
 * Draws paths, gradients, images, text, layers and shadows into an ImageBuffer through one cairo
 * context. Paths arrive in device pixels and are laid down under the identity matrix, while
 * gradients, images, text and layer bounds come in user space and are placed by ctm(). The current
 * state supplies colours and alpha at the moment of drawing. Beginning a layer saves the cairo
 * state and pushes a group that the matching end pops, so the two calls must nest properly. Linear
 * gradients and path shadows are first rendered to pictures kept in per-thread caches, then
 * composited at whole-pixel positions.
 */
#include "platform/graphics/CairoContext.h"

#include "platform/graphics/AlphaMask.h"
#include "platform/graphics/ImageBuffer.h"
#include "platform/graphics/PangoTextProvider.h"
#include "platform/graphics/RecentlyUsed.h"

#include <fmt/format.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gfx {

namespace {

// Owns one reference to a surface and drops it at the end of the scope; null is allowed. Copying
// is disabled because two owners would release the same reference twice.
struct SurfaceOwner {
    cairo_surface_t* surface;
    explicit SurfaceOwner(cairo_surface_t* surface) : surface(surface) {}
    ~SurfaceOwner()
    {
        if (surface)
            cairo_surface_destroy(surface);
    }
    SurfaceOwner(const SurfaceOwner&) = delete;
    SurfaceOwner& operator=(const SurfaceOwner&) = delete;
};

// The same ownership for a pattern. There is no null test, as cairo's pattern constructors report
// failure with an error pattern instead of null.
struct PatternOwner {
    cairo_pattern_t* pattern;
    explicit PatternOwner(cairo_pattern_t* pattern) : pattern(pattern) {}
    ~PatternOwner() { cairo_pattern_destroy(pattern); }
    PatternOwner(const PatternOwner&) = delete;
    PatternOwner& operator=(const PatternOwner&) = delete;
};

// The fields go over in their own order, since cairo's xx, yx, xy, yy, x0, y0 play the parts of a,
// b, c, d, tx, ty.
cairo_matrix_t toCairo(const AffineTransform& t)
{
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return matrix;
}

// The square root of the factor by which areas grow: a scale of (2, 8) gives 4 and a pure rotation
// gives 1. A mirroring transform has a negative determinant, hence the fabs.
double uniformScale(const AffineTransform& t)
{
    return std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
}

void addStops(cairo_pattern_t* pattern, const Gradient& gradient, double alpha)
{
    for (const auto& stop : gradient.stops())
        cairo_pattern_add_color_stop_rgba(pattern, stop.location, stop.color.red, stop.color.green, stop.color.blue,
            stop.color.alpha * alpha);
}

// The shadow's blur; a wide one loses nothing at half the resolution and costs a quarter
// of the work.
AlphaMask blurredForShadow(AlphaMask mask, double sigma)
{
    // Half-size pixels are twice as large, so the blur is halved too. A mask 101 pixels wide with
    // sigma 3 becomes 51 wide, is blurred with 1.5 and comes back at 101.
    if (sigma >= 1.5) {
        AlphaMask half = mask.halved();
        half.blur(sigma / 2);
        return half.doubled(mask.width(), mask.height());
    }
    mask.blur(sigma);
    return mask;
}

// Names a shadow shape (in pixels from its mask's origin) with its blur, to a thousandth
// of a pixel.
std::string shapeKey(const Path& shape, double sigma)
{
    std::string key = fmt::format("{:.3f}", sigma);
    for (const Path::Element& element : shape.elements()) {
        // Only the points that the element type uses go into the key: three for a curve, none for
        // a close, one otherwise. The type is written as well, so a move and a line to the same
        // point differ.
        int count = element.type == Path::ElementType::CurveTo ? 3 : element.type == Path::ElementType::Close ? 0 : 1;
        key += fmt::format(" {}", int(element.type));
        for (int i = 0; i < count; ++i)
            key += fmt::format(" {:.3f},{:.3f}", element.points[i].x, element.points[i].y);
    }
    return key;
}

// A cairo surface over the mask's own pixels, which outlive it.
cairo_surface_t* surfaceOver(AlphaMask& mask)
{
    return cairo_image_surface_create_for_data(mask.data(), CAIRO_FORMAT_A8, mask.width(), mask.height(),
        mask.stride());
}

// Cairo converts points to pixels as they are added, so the matrix has to be the identity first.
// It is still the identity on return; a caller that needs another matrix sets it afterwards, which
// leaves the path where it is.
void appendDevicePath(cairo_t* cairo, const Path& devicePath)
{
    cairo_identity_matrix(cairo);
    cairo_new_path(cairo);
    for (const Path::Element& element : devicePath.elements()) {
        const Point* p = element.points;
        switch (element.type) {
        case Path::ElementType::MoveTo:
            cairo_move_to(cairo, p[0].x, p[0].y);
            break;
        case Path::ElementType::LineTo:
            cairo_line_to(cairo, p[0].x, p[0].y);
            break;
        case Path::ElementType::CurveTo:
            cairo_curve_to(cairo, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case Path::ElementType::Close:
            cairo_close_path(cairo);
            break;
        }
    }
}

} // namespace

std::unique_ptr<CairoContext> CairoContext::bitmap(Size size, double scale)
{
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    if (!(scale > 0) || !(size.width > 0) || !(size.height > 0))
        return nullptr;
    // Partial pixels round up, so 31.5 becomes 32. The small subtraction absorbs floating-point
    // noise: a product of 7.000000000000001 gives 7 pixels, not 8.
    auto buffer = ImageBuffer::create(int(std::ceil(size.width * scale - 1e-9)), int(std::ceil(size.height * scale - 1e-9)));
    if (!buffer)
        return nullptr;
    return std::unique_ptr<CairoContext>(new CairoContext(std::move(buffer), size, scale));
}

// The parameter is empty once moved, so the other initialisers read the member; _buffer therefore
// has to be declared before _liveImage and _cr.
CairoContext::CairoContext(std::shared_ptr<ImageBuffer> buffer, Size size, double scale)
    : _buffer(std::move(buffer))
    , _liveImage(Image::fromBuffer(_buffer, scale))
    , _cr(cairo_create(_buffer->surface()))
    , _size(size)
    , _scale(scale)
{
    scaleCTM(scale, scale);
}

CairoContext::~CairoContext()
{
    cairo_destroy(_cr);
}

void CairoContext::clear()
{
    // A fresh cairo context drops the clip, the saved states and any error that stuck to the old
    // one, none of which zeroing the pixels would undo.
    cairo_destroy(_cr);
    cairo_surface_t* surface = _buffer->surface();
    // Pixels are written behind cairo's back here: the flush finishes pending drawing before the
    // write, and marking the surface dirty afterwards tells cairo to reread it.
    cairo_surface_flush(surface);
    std::memset(cairo_image_surface_get_data(surface), 0,
        size_t(cairo_image_surface_get_stride(surface)) * size_t(_buffer->height()));
    cairo_surface_mark_dirty(surface);
    _cr = cairo_create(surface);
    // The open layers went away with the old context, so their shadows must not be left for a
    // later end to pick up.
    _shadows.clear();
    resetState(AffineTransform::makeScale(_scale, _scale));
}

// Copies the pixels into a buffer of their own, so later drawing does not show in the image. Null
// when that buffer cannot be created.
std::shared_ptr<Image> CairoContext::makeImage() const
{
    auto copy = ImageBuffer::create(_buffer->width(), _buffer->height());
    if (!copy)
        return nullptr;
    cairo_surface_flush(_buffer->surface());
    cairo_t* cairo = cairo_create(copy->surface());
    // SOURCE replaces the target's pixels, transparency included, instead of blending over them.
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cairo, _buffer->surface(), 0, 0);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    return Image::fromBuffer(std::move(copy), _scale);
}

void CairoContext::setMatrix(const AffineTransform& transform)
{
    cairo_matrix_t matrix = toCairo(transform);
    cairo_set_matrix(_cr, &matrix);
}

// Cairo takes a transform that flattens the plane (a layer scaled to 0) for an error that
// stays with the context: nothing more would be drawn into the frame. What is drawn under
// such a transform covers no area, so it is not painted at all.
bool CairoContext::isFlat() const
{
    return !ctm().isInvertible();
}

void CairoContext::appendPath(const Path& devicePath)
{
    appendDevicePath(_cr, devicePath);
}

void CairoContext::setSource(Color color)
{
    // The two alphas multiply: a colour of alpha 0.5 under a state alpha of 0.5 is painted at
    // 0.25.
    cairo_set_source_rgba(_cr, color.red, color.green, color.blue, color.alpha * state().alpha);
}

// The clip lives in cairo's own state and backendClip can only narrow it, so a matching restore is
// what widens it again.
void CairoContext::backendSave()
{
    cairo_save(_cr);
}

void CairoContext::backendRestore()
{
    cairo_restore(_cr);
}

// Works under a flat transform without a test, because the points are already pixels and the
// matrix stays the identity.
void CairoContext::backendFill(const Path& devicePath)
{
    appendPath(devicePath);
    cairo_set_fill_rule(_cr, CAIRO_FILL_RULE_WINDING);
    setSource(state().fillColor);
    cairo_fill(_cr);
}

void CairoContext::backendStroke(const Path& devicePath)
{
    if (isFlat())
        return;
    appendPath(devicePath);
    // The pen lives in user space: line widths and dashes follow the transform.
    setMatrix(ctm());
    const State& s = state();
    cairo_set_line_width(_cr, s.lineWidth);
    cairo_set_line_cap(_cr, s.lineCap == LineCap::Round ? CAIRO_LINE_CAP_ROUND
            : s.lineCap == LineCap::Square                 ? CAIRO_LINE_CAP_SQUARE
                                                           : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(_cr, s.lineJoin == LineJoin::Round ? CAIRO_LINE_JOIN_ROUND
            : s.lineJoin == LineJoin::Bevel                   ? CAIRO_LINE_JOIN_BEVEL
                                                              : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(_cr, s.miterLimit);
    // An empty dash list turns dashing off and gives a solid line.
    cairo_set_dash(_cr, s.dashLengths.data(), int(s.dashLengths.size()), s.dashPhase);
    setSource(s.strokeColor);
    cairo_stroke(_cr);
}

void CairoContext::backendClip(const Path& devicePath)
{
    appendPath(devicePath);
    cairo_set_fill_rule(_cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(_cr);
}

void CairoContext::backendLinearGradient(const Gradient& gradient, Point start, Point end, unsigned options)
{
    // Coinciding ends give no direction, and paintLinearGradient divides by the distance between
    // them.
    if (isFlat() || std::hypot(end.x - start.x, end.y - start.y) == 0)
        return;
    // The area the gradient may cover: the clip, in whole pixels.
    cairo_identity_matrix(_cr);
    double x1, y1, x2, y2;
    cairo_clip_extents(_cr, &x1, &y1, &x2, &y2);
    // Rounded outwards: a clip from 10.3 to 20.7 gives an origin of 10 and a width of 11.
    double originX = std::floor(x1), originY = std::floor(y1);
    int width = int(std::ceil(x2) - originX), height = int(std::ceil(y2) - originY);
    if (width <= 0 || height <= 0)
        return;
    // Gradient layers paint the same pixels frame after frame, and computing a gradient
    // pixel by pixel is slow: the painted area is kept by everything that decides it.
    const AffineTransform& t = ctm();
    // The translation is taken relative to the clip's origin, so a gradient that moves together
    // with its clip by whole pixels keeps its key: tx 5 with origin 0 and tx 25 with origin 20
    // both write 5. The state's alpha is left out because it is applied only when the picture is
    // composited.
    std::string key = fmt::format("{} {} {} {} {} {} | {} {} {} {} | {} {} {} |", t.a, t.b, t.c, t.d, t.tx - originX,
        t.ty - originY, start.x, start.y, end.x, end.y, width, height, options);
    for (const auto& stop : gradient.stops())
        key += fmt::format(" {} {} {} {} {}", stop.location, stop.color.red, stop.color.green, stop.color.blue,
            stop.color.alpha);
    // One cache per thread, so no lock is taken here. The shared pointer is copied out of it,
    // which keeps the picture alive while it is drawn.
    thread_local RecentlyUsed<std::shared_ptr<const ImageBuffer>> cache(16);
    std::shared_ptr<const ImageBuffer> painted;
    if (auto found = cache.find(key))
        painted = *found;
    if (!painted) {
        auto buffer = ImageBuffer::create(width, height);
        if (!buffer)
            return;
        cairo_t* target = cairo_create(buffer->surface());
        paintLinearGradient(target, AffineTransform::makeTranslation(-originX, -originY), gradient, start, end, options);
        cairo_destroy(target);
        painted = buffer;
        cache.insert(key, painted);
    }
    cairo_save(_cr);
    // The matrix is still the identity set above, so the picture's pixels fall exactly on the
    // context's pixels.
    cairo_set_source_surface(_cr, painted->surface(), originX, originY);
    cairo_paint_with_alpha(_cr, state().alpha);
    cairo_restore(_cr);
}

// Paints the gradient into target, whose pixel (0, 0) is the point that deviceOffset moves to the
// origin. The caller must have ruled out a flat transform and coinciding ends.
void CairoContext::paintLinearGradient(_cairo* target, const AffineTransform& deviceOffset, const Gradient& gradient,
    Point start, Point end, unsigned options) const
{
    double dx = end.x - start.x, dy = end.y - start.y;
    double length = std::hypot(dx, dy);
    // The offset is applied after the current transform, as it is a distance in pixels and not in
    // user space.
    cairo_matrix_t matrix = toCairo(ctm().concat(deviceOffset));
    cairo_set_matrix(target, &matrix);
    // The gradient pads past both ends; the band between the ends, widened on the sides
    // that the options ask for, is the only area painted.
    double ux = dx / length, uy = dy / length;
    constexpr double far = 1e6;
    // From (0, 0) to (10, 0) with only the option for the end set, the band runs from x = 0 to x =
    // 1000010, and a million units to either side of the axis.
    double before = (options & GradientDrawsBeforeStartLocation) ? far : 0;
    double after = (options & GradientDrawsAfterEndLocation) ? far : 0;
    Point a(start.x - ux * before, start.y - uy * before);
    Point b(end.x + ux * after, end.y + uy * after);
    double px = -uy * far, py = ux * far;
    cairo_new_path(target);
    cairo_move_to(target, a.x + px, a.y + py);
    cairo_line_to(target, b.x + px, b.y + py);
    cairo_line_to(target, b.x - px, b.y - py);
    cairo_line_to(target, a.x - px, a.y - py);
    cairo_close_path(target);
    cairo_clip(target);
    PatternOwner pattern(cairo_pattern_create_linear(start.x, start.y, end.x, end.y));
    // Stops go in at their own alpha; fading them here would fix one state's alpha into the cached
    // picture.
    addStops(pattern.pattern, gradient, 1);
    cairo_pattern_set_extend(pattern.pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(target, pattern.pattern);
    cairo_paint(target);
}

void CairoContext::backendRadialGradient(const Gradient& gradient, Point startCenter, double startRadius,
    Point endCenter, double endRadius, unsigned options)
{
    if (isFlat())
        return;
    cairo_save(_cr);
    // The circles are given in user space, so unequal scales turn them into ellipses.
    setMatrix(ctm());
    PatternOwner pattern(cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius, endCenter.x,
        endCenter.y, endRadius));
    addStops(pattern.pattern, gradient, 1);
    cairo_pattern_set_extend(pattern.pattern, options ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_set_source(_cr, pattern.pattern);
    cairo_paint_with_alpha(_cr, state().alpha);
    cairo_restore(_cr);
}

void CairoContext::backendImage(const Image& image, const Rect& sourcePixels, const Rect& destination)
{
    if (isFlat())
        return;
    cairo_save(_cr);
    setMatrix(ctm());
    cairo_new_path(_cr);
    cairo_rectangle(_cr, destination.minX(), destination.minY(), destination.width(), destination.height());
    // The padded pattern has no end, so this clip is what confines the paint to the destination.
    cairo_clip(_cr);
    // Only the part's own pixels may be sampled, and padding keeps its edges from fading
    // into the transparency around it.
    SurfaceOwner part(cairo_surface_create_for_rectangle(image.buffer().surface(), sourcePixels.minX(),
        sourcePixels.minY(), sourcePixels.width(), sourcePixels.height()));
    PatternOwner pattern(cairo_pattern_create_for_surface(part.surface));
    double sx = sourcePixels.width() / destination.width();
    double sy = sourcePixels.height() / destination.height();
    cairo_matrix_t matrix;
    // A pattern matrix maps user space to the pattern, the reverse of a drawing matrix. For a part
    // 100 pixels wide drawn at x = 20 with width 50, sx is 2 and the shift -40, so 20 maps to 0
    // and 70 to 100. The destination's width and height are divisors and must not be zero.
    cairo_matrix_init(&matrix, sx, 0, 0, sy, -destination.minX() * sx, -destination.minY() * sy);
    cairo_pattern_set_matrix(pattern.pattern, &matrix);
    cairo_pattern_set_extend(pattern.pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern.pattern, CAIRO_FILTER_GOOD);
    cairo_set_source(_cr, pattern.pattern);
    cairo_paint_with_alpha(_cr, state().alpha);
    cairo_restore(_cr);
}

void CairoContext::backendText(const std::string& text, const Font& font, const Rect& rect, const TextStyle& style)
{
    if (isFlat())
        return;
    // The drawing call is given no separate alpha, so the state's alpha is folded into the text
    // and shadow colours of a copy.
    TextStyle faded = style;
    faded.color = style.color.withAlpha(style.color.alpha * state().alpha);
    if (faded.shadowColor)
        faded.shadowColor = faded.shadowColor->withAlpha(faded.shadowColor->alpha * state().alpha);
    cairo_save(_cr);
    setMatrix(ctm());
    PangoTextProvider::draw(_cr, text, font, rect, faded);
    cairo_restore(_cr);
}

void CairoContext::backendBeginTransparencyLayer(const std::optional<Rect>& bounds)
{
    // Stays open until the layer ends; the restore there removes the bounds clip set below.
    cairo_save(_cr);
    if (bounds) {
        // Under a flat transform the bounds cover nothing, and neither can the layer.
        cairo_new_path(_cr);
        if (isFlat()) {
            cairo_identity_matrix(_cr);
            cairo_rectangle(_cr, 0, 0, 0, 0);
        } else {
            setMatrix(ctm());
            cairo_rectangle(_cr, bounds->minX(), bounds->minY(), bounds->width(), bounds->height());
        }
        cairo_clip(_cr);
    }
    // The group's pattern comes back locked to the matrix of this moment: identity, so
    // that it lands where its pixels were drawn.
    cairo_identity_matrix(_cr);
    // Cairo sizes the group to the current clip, so tight bounds also save memory and work.
    cairo_push_group(_cr);
}

void CairoContext::backendEndTransparencyLayer()
{
    // The group was pushed inside the save, so it has to be popped before the restore.
    cairo_pattern_t* group = cairo_pop_group(_cr);
    cairo_restore(_cr);
    cairo_identity_matrix(_cr);
    cairo_set_source(_cr, group);
    // Alpha is applied once to the finished group, so shapes overlapping inside the layer do not
    // show through each other.
    cairo_paint_with_alpha(_cr, state().alpha);
    cairo_pattern_destroy(group);
}

void CairoContext::backendBeginShadowLayer(const Shadow& shadow, const std::optional<Rect>& bounds)
{
    // Kept on a stack because layers may nest; the end of a layer takes the latest one.
    _shadows.push_back(shadow);
    backendBeginTransparencyLayer(bounds);
}

void CairoContext::backendEndShadowLayer()
{
    Shadow shadow = _shadows.empty() ? Shadow() : _shadows.back();
    if (!_shadows.empty())
        _shadows.pop_back();
    cairo_pattern_t* group = cairo_pop_group(_cr);
    // This lifts the bounds clip as well, which lets the shadow spread past the layer's bounds.
    cairo_restore(_cr);
    cairo_identity_matrix(_cr);

    cairo_surface_t* content = nullptr;
    // The alpha can be read only from an ARGB32 image; with any other surface the content is
    // painted without a shadow. The surface is borrowed from the group, which must live until the
    // pixels have been read.
    if (!shadow.color.isClear() && cairo_pattern_get_surface(group, &content) == CAIRO_STATUS_SUCCESS
        && cairo_surface_get_type(content) == CAIRO_SURFACE_TYPE_IMAGE
        && cairo_image_surface_get_format(content) == CAIRO_FORMAT_ARGB32) {
        // The group's pixel (0, 0) sits at minus its device offset.
        double offsetX = 0, offsetY = 0;
        cairo_surface_get_device_offset(content, &offsetX, &offsetY);
        cairo_surface_flush(content);
        int width = cairo_image_surface_get_width(content);
        int height = cairo_image_surface_get_height(content);
        int stride = cairo_image_surface_get_stride(content);
        const unsigned char* pixels = cairo_image_surface_get_data(content);
        // Room for the blur on each side: three times the sigma computed below, plus 2 pixels. A
        // radius of 10 at scale 2 gives a pad of 32 and a sigma of 10.
        int pad = int(std::ceil(shadow.radius * uniformScale(ctm()) * 1.5)) + 2;
        AlphaMask mask(width + 2 * pad, height + 2 * pad);
        for (int y = 0; y < height; ++y) {
            // ARGB32 is defined as a native 32-bit value with alpha in the top byte, so reading
            // whole words works in either byte order. The colours do not matter for the shadow's
            // shape.
            auto* row = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride));
            uint8_t* target = mask.data() + size_t(y + pad) * size_t(mask.stride()) + size_t(pad);
            for (int x = 0; x < width; ++x)
                target[x] = uint8_t(row[x] >> 24);
        }
        double sigma = shadow.radius * uniformScale(ctm()) / 2;
        // Drawn before the content so that it lies beneath. With a device offset of -40 and a pad
        // of 32, the mask starts at pixel 8.
        paintShadow(blurredForShadow(std::move(mask), sigma), -offsetX - pad, -offsetY - pad, shadow, ctm());
    }
    cairo_set_source(_cr, group);
    cairo_paint_with_alpha(_cr, state().alpha);
    cairo_pattern_destroy(group);
}

// Paints only the shadow, not the path itself, leaving out the whole pixels inside covered when
// that is given.
void CairoContext::backendShadowOfPath(const Path& devicePath, const Shadow& shadow, const std::optional<Rect>& covered)
{
    if (shadow.color.isClear())
        return;
    Rect box = devicePath.boundingBox();
    if (box.isNull())
        return;
    double sigma = shadow.radius * uniformScale(ctm()) / 2;
    int pad = int(std::ceil(shadow.radius * uniformScale(ctm()) * 1.5)) + 2;
    // A whole-pixel origin lets the mask be placed without resampling. A box from 10.4 to 50.2
    // with radius 4 at scale 1 has a pad of 8, an origin of 2 and a width of 57, so the mask ends
    // at 59.
    double originX = std::floor(box.minX()) - pad, originY = std::floor(box.minY()) - pad;
    int width = int(std::ceil(box.maxX()) - originX) + pad;
    int height = int(std::ceil(box.maxY()) - originY) + pad;
    // Above 67108864 pixels no shadow is drawn. The product is taken in 64 bits because 70000 by
    // 70000 would overflow an int.
    if (int64_t(width) * height > 64LL * 1024 * 1024)
        return;
    // The same shape on the same pixel grid with the same blur gives the same mask.
    Path shape = devicePath.transformed(AffineTransform::makeTranslation(-originX, -originY));
    // The fraction of a pixel survives the shift: with a pad of 8, boxes starting at 10.4 and at
    // 30.4 both start at 8.4 and share a mask. Colour and offset are not in the key, as they come
    // in only when the mask is painted.
    std::string key = shapeKey(shape, sigma);
    // The rows of a list cast the same shadow frame after frame; blurring is what costs.
    thread_local RecentlyUsed<std::shared_ptr<const AlphaMask>> cache(32);
    std::shared_ptr<const AlphaMask> mask;
    if (auto found = cache.find(key))
        mask = *found;
    if (!mask) {
        AlphaMask drawn(width, height);
        SurfaceOwner surface(surfaceOver(drawn));
        cairo_t* filler = cairo_create(surface.surface);
        appendDevicePath(filler, shape);
        cairo_set_fill_rule(filler, CAIRO_FILL_RULE_WINDING);
        // No source is set: a new cairo context paints opaque black, which leaves the shape's
        // coverage in the mask.
        cairo_fill(filler);
        cairo_destroy(filler);
        // The blur reads the bytes directly, so cairo's drawing must have reached them first.
        cairo_surface_flush(surface.surface);
        auto blurred = std::make_shared<AlphaMask>(blurredForShadow(std::move(drawn), sigma));
        cache.insert(key, blurred);
        mask = blurred;
    }
    cairo_save(_cr);
    if (covered) {
        // Whole pixels inside the covered rectangle are left out; the clip stays a set of
        // pixel rectangles, which keeps the masking fast.
        double left = std::ceil(covered->minX()), top = std::ceil(covered->minY());
        // The edges round inwards, so 10.4 to 50.6 leaves out only pixels 11 to 50, and partly
        // covered ones keep their shadow.
        double right = std::floor(covered->maxX()), bottom = std::floor(covered->maxY());
        if (right > left && bottom > top) {
            cairo_identity_matrix(_cr);
            cairo_new_path(_cr);
            // Under the even-odd rule the inner rectangle becomes a hole in the outer one. The
            // outer reaches 100000 pixels past the mask on each side, to leave room for the
            // shadow's offset.
            cairo_rectangle(_cr, originX - 1e5, originY - 1e5, 2e5 + width, 2e5 + height);
            cairo_rectangle(_cr, left, top, right - left, bottom - top);
            cairo_set_fill_rule(_cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_clip(_cr);
            cairo_set_fill_rule(_cr, CAIRO_FILL_RULE_WINDING);
        }
    }
    paintShadow(*mask, originX, originY, shadow, ctm());
    cairo_restore(_cr);
}

void CairoContext::paintShadow(const AlphaMask& mask, double originX, double originY, const Shadow& shadow,
    const AffineTransform& transform)
{
    // The offset is a distance in user space, turned like the drawing but not moved; it
    // is rounded to whole pixels, which keeps the masking on its fast path.
    double dx = transform.a * shadow.offset.width + transform.c * shadow.offset.height;
    // After a quarter turn (a = 0, b = 1, c = -1, d = 0) an offset of (0, 3) becomes (-3, 0).
    double dy = transform.b * shadow.offset.width + transform.d * shadow.offset.height;
    // The surface serves as a mask and not as a target, so cairo only reads the pixels; a cached
    // mask depends on that to stay unchanged.
    SurfaceOwner surface(cairo_image_surface_create_for_data(const_cast<uint8_t*>(mask.data()), CAIRO_FORMAT_A8,
        mask.width(), mask.height(), mask.stride()));
    cairo_save(_cr);
    cairo_identity_matrix(_cr);
    setSource(shadow.color);
    cairo_mask_surface(_cr, surface.surface, std::round(originX + dx), std::round(originY + dy));
    cairo_restore(_cr);
}

} // namespace gfx
