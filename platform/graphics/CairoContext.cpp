#include "platform/graphics/CairoContext.h"

#include "platform/graphics/ImageBuffer.h"
#include "platform/graphics/PangoTextProvider.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gfx {

namespace {

struct SurfaceOwner {
    cairo_surface_t* surface;
    explicit SurfaceOwner(cairo_surface_t* surface) : surface(surface) {}
    ~SurfaceOwner() { cairo_surface_destroy(surface); }
    SurfaceOwner(const SurfaceOwner&) = delete;
    SurfaceOwner& operator=(const SurfaceOwner&) = delete;
};

struct PatternOwner {
    cairo_pattern_t* pattern;
    explicit PatternOwner(cairo_pattern_t* pattern) : pattern(pattern) {}
    ~PatternOwner() { cairo_pattern_destroy(pattern); }
    PatternOwner(const PatternOwner&) = delete;
    PatternOwner& operator=(const PatternOwner&) = delete;
};

cairo_matrix_t toCairo(const AffineTransform& t)
{
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return matrix;
}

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

// Three box blurs in a row come close to a Gaussian of the same deviation.
void boxBlurPass(std::vector<uint8_t>& pixels, int width, int height, int stride, int radius, bool horizontal)
{
    if (radius <= 0)
        return;
    int length = horizontal ? width : height;
    int lines = horizontal ? height : width;
    std::vector<uint8_t> line(static_cast<size_t>(length));
    int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> uint8_t& {
            return horizontal ? pixels[size_t(l) * stride + i] : pixels[size_t(i) * stride + l];
        };
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = at(i);
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? line[size_t(i)] : 0;
        for (int i = 0; i < length; ++i) {
            at(i) = uint8_t((sum + window / 2) / window);
            int leaving = i - radius;
            int entering = i + radius + 1;
            if (leaving >= 0)
                sum -= line[size_t(leaving)];
            if (entering < length)
                sum += line[size_t(entering)];
        }
    }
}

void blurAlpha(cairo_surface_t* surface, double sigma)
{
    if (sigma <= 0.25)
        return;
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<uint8_t> pixels(data, data + size_t(stride) * height);
    int radius = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurPass(pixels, width, height, stride, radius, true);
        boxBlurPass(pixels, width, height, stride, radius, false);
    }
    std::memcpy(data, pixels.data(), pixels.size());
    cairo_surface_mark_dirty(surface);
}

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
    if (!(scale > 0) || !(size.width > 0) || !(size.height > 0))
        return nullptr;
    auto buffer = ImageBuffer::create(int(std::ceil(size.width * scale - 1e-9)), int(std::ceil(size.height * scale - 1e-9)));
    if (!buffer)
        return nullptr;
    return std::unique_ptr<CairoContext>(new CairoContext(std::move(buffer), size, scale));
}

CairoContext::CairoContext(std::shared_ptr<ImageBuffer> buffer, Size size, double scale)
    : _buffer(std::move(buffer))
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

std::shared_ptr<Image> CairoContext::makeImage() const
{
    auto copy = ImageBuffer::create(_buffer->width(), _buffer->height());
    if (!copy)
        return nullptr;
    cairo_surface_flush(_buffer->surface());
    cairo_t* cairo = cairo_create(copy->surface());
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

void CairoContext::appendPath(const Path& devicePath)
{
    appendDevicePath(_cr, devicePath);
}

void CairoContext::setSource(Color color)
{
    cairo_set_source_rgba(_cr, color.red, color.green, color.blue, color.alpha * state().alpha);
}

void CairoContext::backendSave()
{
    cairo_save(_cr);
}

void CairoContext::backendRestore()
{
    cairo_restore(_cr);
}

void CairoContext::backendFill(const Path& devicePath)
{
    appendPath(devicePath);
    cairo_set_fill_rule(_cr, CAIRO_FILL_RULE_WINDING);
    setSource(state().fillColor);
    cairo_fill(_cr);
}

void CairoContext::backendStroke(const Path& devicePath)
{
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
    double dx = end.x - start.x, dy = end.y - start.y;
    double length = std::hypot(dx, dy);
    if (length == 0)
        return;
    cairo_save(_cr);
    setMatrix(ctm());
    // The gradient pads past both ends; the band between the ends, widened on the sides
    // that the options ask for, is the only area painted.
    double ux = dx / length, uy = dy / length;
    constexpr double far = 1e6;
    double before = (options & GradientDrawsBeforeStartLocation) ? far : 0;
    double after = (options & GradientDrawsAfterEndLocation) ? far : 0;
    Point a(start.x - ux * before, start.y - uy * before);
    Point b(end.x + ux * after, end.y + uy * after);
    double px = -uy * far, py = ux * far;
    cairo_new_path(_cr);
    cairo_move_to(_cr, a.x + px, a.y + py);
    cairo_line_to(_cr, b.x + px, b.y + py);
    cairo_line_to(_cr, b.x - px, b.y - py);
    cairo_line_to(_cr, a.x - px, a.y - py);
    cairo_close_path(_cr);
    cairo_clip(_cr);
    PatternOwner pattern(cairo_pattern_create_linear(start.x, start.y, end.x, end.y));
    addStops(pattern.pattern, gradient, 1);
    cairo_pattern_set_extend(pattern.pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(_cr, pattern.pattern);
    cairo_paint_with_alpha(_cr, state().alpha);
    cairo_restore(_cr);
}

void CairoContext::backendRadialGradient(const Gradient& gradient, Point startCenter, double startRadius,
    Point endCenter, double endRadius, unsigned options)
{
    cairo_save(_cr);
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
    cairo_save(_cr);
    setMatrix(ctm());
    cairo_new_path(_cr);
    cairo_rectangle(_cr, destination.minX(), destination.minY(), destination.width(), destination.height());
    cairo_clip(_cr);
    // Only the part's own pixels may be sampled, and padding keeps its edges from fading
    // into the transparency around it.
    SurfaceOwner part(cairo_surface_create_for_rectangle(image.buffer().surface(), sourcePixels.minX(),
        sourcePixels.minY(), sourcePixels.width(), sourcePixels.height()));
    PatternOwner pattern(cairo_pattern_create_for_surface(part.surface));
    double sx = sourcePixels.width() / destination.width();
    double sy = sourcePixels.height() / destination.height();
    cairo_matrix_t matrix;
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
    cairo_save(_cr);
    if (bounds) {
        setMatrix(ctm());
        cairo_new_path(_cr);
        cairo_rectangle(_cr, bounds->minX(), bounds->minY(), bounds->width(), bounds->height());
        cairo_clip(_cr);
    }
    // The group's pattern comes back locked to the matrix of this moment: identity, so
    // that it lands where its pixels were drawn.
    cairo_identity_matrix(_cr);
    cairo_push_group(_cr);
}

void CairoContext::backendEndTransparencyLayer()
{
    cairo_pattern_t* group = cairo_pop_group(_cr);
    cairo_restore(_cr);
    cairo_identity_matrix(_cr);
    cairo_set_source(_cr, group);
    cairo_paint_with_alpha(_cr, state().alpha);
    cairo_pattern_destroy(group);
}

void CairoContext::backendBeginShadowLayer(const Shadow& shadow, const std::optional<Rect>& bounds)
{
    _shadows.push_back(shadow);
    backendBeginTransparencyLayer(bounds);
}

void CairoContext::backendEndShadowLayer()
{
    Shadow shadow = _shadows.empty() ? Shadow() : _shadows.back();
    if (!_shadows.empty())
        _shadows.pop_back();
    cairo_pattern_t* group = cairo_pop_group(_cr);
    cairo_restore(_cr);
    cairo_identity_matrix(_cr);

    cairo_surface_t* content = nullptr;
    if (!shadow.color.isClear() && cairo_pattern_get_surface(group, &content) == CAIRO_STATUS_SUCCESS
        && cairo_surface_get_type(content) == CAIRO_SURFACE_TYPE_IMAGE) {
        // The group's pixel (0, 0) sits at minus its device offset.
        double offsetX = 0, offsetY = 0;
        cairo_surface_get_device_offset(content, &offsetX, &offsetY);
        int width = cairo_image_surface_get_width(content);
        int height = cairo_image_surface_get_height(content);
        double blur = shadow.radius * uniformScale(ctm());
        int pad = int(std::ceil(blur * 1.5)) + 1;
        SurfaceOwner alpha(cairo_image_surface_create(CAIRO_FORMAT_A8, width + 2 * pad, height + 2 * pad));
        cairo_t* copy = cairo_create(alpha.surface);
        cairo_set_source_surface(copy, content, pad + offsetX, pad + offsetY);
        cairo_paint(copy);
        cairo_destroy(copy);
        paintShadow(alpha.surface, -offsetX - pad, -offsetY - pad, shadow, ctm());
    }
    cairo_set_source(_cr, group);
    cairo_paint_with_alpha(_cr, state().alpha);
    cairo_pattern_destroy(group);
}

void CairoContext::backendShadowOfPath(const Path& devicePath, const Shadow& shadow)
{
    if (shadow.color.isClear())
        return;
    Rect box = devicePath.boundingBox();
    if (box.isNull())
        return;
    double blur = shadow.radius * uniformScale(ctm());
    int pad = int(std::ceil(blur * 1.5)) + 1;
    double originX = std::floor(box.minX()) - pad, originY = std::floor(box.minY()) - pad;
    int width = int(std::ceil(box.maxX()) - originX) + pad;
    int height = int(std::ceil(box.maxY()) - originY) + pad;
    if (int64_t(width) * height > 64LL * 1024 * 1024)
        return;
    SurfaceOwner alpha(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    cairo_t* shape = cairo_create(alpha.surface);
    appendDevicePath(shape, devicePath.transformed(AffineTransform::makeTranslation(-originX, -originY)));
    cairo_set_fill_rule(shape, CAIRO_FILL_RULE_WINDING);
    cairo_fill(shape);
    cairo_destroy(shape);
    paintShadow(alpha.surface, originX, originY, shadow, ctm());
}

void CairoContext::paintShadow(cairo_surface_t* alpha, double originX, double originY, const Shadow& shadow,
    const AffineTransform& transform)
{
    blurAlpha(alpha, shadow.radius * uniformScale(transform) / 2);
    // The offset is a distance in user space, turned like the drawing but not moved.
    double dx = transform.a * shadow.offset.width + transform.c * shadow.offset.height;
    double dy = transform.b * shadow.offset.width + transform.d * shadow.offset.height;
    cairo_save(_cr);
    cairo_identity_matrix(_cr);
    setSource(shadow.color);
    cairo_mask_surface(_cr, alpha, originX + dx, originY + dy);
    cairo_restore(_cr);
}

} // namespace gfx
