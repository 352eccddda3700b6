#include "platform/graphics/PangoTextProvider.h"

#include "platform/graphics/RecentlyUsed.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace gfx {

namespace {

template <typename T>
struct GObjectDeleter {
    void operator()(T* object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;

// The font options of every layout: unhinted metrics, so that a line measures the same
// in points whatever the scale it is drawn at.
cairo_font_options_t* fontOptions()
{
    static cairo_font_options_t* options = [] {
        cairo_font_options_t* created = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(created, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(created, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(created, CAIRO_ANTIALIAS_GRAY);
        return created;
    }();
    return options;
}

// Pango's objects belong to one thread each: every thread that measures or draws text
// has its own font map, context and caches (thread_local below). Our own font map rather
// than the process-wide default: it and every font it caches go when the thread ends, so
// leak checkers see only what really leaks.
PangoFontMap* fontMap()
{
    thread_local GObjectPtr<PangoFontMap> map(pango_cairo_font_map_new());
    return map.get();
}

PangoContext* measuringContext()
{
    thread_local GObjectPtr<PangoContext> context = [] {
        GObjectPtr<PangoContext> created(pango_font_map_create_context(fontMap()));
        pango_cairo_context_set_font_options(created.get(), fontOptions());
        return created;
    }();
    return context.get();
}

PangoFontDescription* description(const Font& font)
{
    // Descriptions are cached by name and size: labels ask for the same few fonts at
    // every layout and draw.
    thread_local std::map<std::pair<std::string, double>, FontDescriptionPtr> cache;
    auto key = std::pair(font.fontName(), font.pointSize());
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second.get();
    PangoFontDescription* created = pango_font_description_new();
    pango_font_description_set_family(created, font.familyList().c_str());
    pango_font_description_set_weight(created, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(created, font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(created, font.pointSize() * PANGO_SCALE);
    cache.emplace(key, FontDescriptionPtr(created));
    return created;
}

bool truncates(LineBreakMode mode)
{
    return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateMiddle
        || mode == LineBreakMode::TruncateTail;
}

// A layout set up for the constraints. Truncating modes let pango cut the last kept line
// with an ellipsis; the other modes keep whole lines and leave the rest to the caller.
struct Layout {
    GObjectPtr<PangoLayout> layout;
    int keptLines = 0;
    double width = 0;
    double height = 0;
};

// Laid-out texts, kept by everything that went into them: labels measure and draw the
// same few texts frame after frame, and laying out (itemizing, shaping) is what costs.
RecentlyUsed<Layout>& layoutCache()
{
    thread_local RecentlyUsed<Layout> cache(256);
    return cache;
}

// The height of one laid-out line of the font: the font's ascent and descent as the
// layout uses them (the fallback fonts' metrics do not count).
double measuredLineHeight(const Font& font)
{
    thread_local std::map<std::pair<std::string, double>, double> cache;
    auto key = std::pair(font.fontName(), font.pointSize());
    if (auto found = cache.find(key); found != cache.end())
        return found->second;
    GObjectPtr<PangoLayout> layout(pango_layout_new(measuringContext()));
    pango_layout_set_font_description(layout.get(), description(font));
    pango_layout_set_text(layout.get(), "Hg", 2);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    double height = double(logical.height) / PANGO_SCALE;
    cache.emplace(key, height);
    return height;
}

Layout makeLayout(const std::string& text, const Font& font, const TextConstraints& constraints,
    TextAlignment alignment)
{
    Layout result;
    result.layout.reset(pango_layout_new(measuringContext()));
    PangoLayout* layout = result.layout.get();
    pango_layout_set_font_description(layout, description(font));
    pango_layout_set_text(layout, text.c_str(), int(text.size()));
    pango_layout_set_alignment(layout, alignment == TextAlignment::Center ? PANGO_ALIGN_CENTER
            : alignment == TextAlignment::Right                          ? PANGO_ALIGN_RIGHT
                                                                         : PANGO_ALIGN_LEFT);

    int lineLimit = constraints.lineLimit(measuredLineHeight(font)).value_or(INT32_MAX);

    // A width beyond what pango counts (the largest float, for "any width") wraps nothing.
    const double widthUnits = constraints.width * PANGO_SCALE;
    if (constraints.width > 0 && widthUnits < double(INT32_MAX)) {
        pango_layout_set_width(layout, int(widthUnits));
        pango_layout_set_wrap(layout,
            constraints.lineBreakMode == LineBreakMode::CharacterWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        if (truncates(constraints.lineBreakMode) && lineLimit != INT32_MAX) {
            PangoEllipsizeMode mode = constraints.lineBreakMode == LineBreakMode::TruncateHead ? PANGO_ELLIPSIZE_START
                : constraints.lineBreakMode == LineBreakMode::TruncateMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                             : PANGO_ELLIPSIZE_END;
            pango_layout_set_ellipsize(layout, mode);
            pango_layout_set_height(layout, -lineLimit);
        }
    }

    int lines = pango_layout_get_line_count(layout);
    result.keptLines = std::min(lines, lineLimit);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int index = 0;
    do {
        if (index >= result.keptLines)
            break;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        result.width = std::max(result.width, double(logical.width) / PANGO_SCALE);
        int y0, y1;
        pango_layout_iter_get_line_yrange(iter, &y0, &y1);
        result.height = double(y1) / PANGO_SCALE;
        ++index;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    if (constraints.width > 0)
        result.width = std::min(result.width, constraints.width);
    return result;
}

const Layout& cachedLayout(const std::string& text, const Font& font, const TextConstraints& constraints,
    TextAlignment alignment)
{
    std::string key = fmt::format("{}\x1f{}\x1f{}\x1f{}\x1f{}\x1f{}\x1f{}\x1f{}", font.fontName(), font.pointSize(),
        constraints.width, constraints.height, constraints.numberOfLines, int(constraints.lineBreakMode),
        int(alignment), text);
    auto& cache = layoutCache();
    if (const Layout* found = cache.find(key))
        return *found;
    return cache.insert(key, makeLayout(text, font, constraints, alignment));
}

} // namespace

Size PangoTextProvider::measure(const std::string& text, const Font& font, const TextConstraints& constraints) const
{
    if (text.empty())
        return {};
    const Layout& layout = cachedLayout(text, font, constraints, TextAlignment::Left);
    return {layout.width, layout.height};
}

double PangoTextProvider::lineHeight(const Font& font) const
{
    return measuredLineHeight(font);
}

void PangoTextProvider::draw(cairo_t* cairo, const std::string& text, const Font& font, const Rect& rect,
    const TextStyle& style)
{
    // Layouts are made once in the measuring context, whose metrics are unhinted: cairo
    // draws their glyphs at whatever scale the target has.
    // A single line that is neither wrapped nor truncated is laid out unbounded and
    // cut by the rectangle.
    TextConstraints constraints;
    constraints.numberOfLines = style.numberOfLines;
    constraints.height = rect.height();
    constraints.lineBreakMode = style.lineBreakMode;
    bool singleUnboundedLine = style.numberOfLines == 1 && style.lineBreakMode == LineBreakMode::Clip;
    constraints.width = singleUnboundedLine ? 0 : rect.width();
    const Layout& layout = cachedLayout(text, font, constraints, singleUnboundedLine ? TextAlignment::Left : style.alignment);
    if (layout.keptLines == 0)
        return;

    double x = rect.minX();
    if (singleUnboundedLine) {
        if (style.alignment == TextAlignment::Center)
            x += (rect.width() - layout.width) / 2;
        else if (style.alignment == TextAlignment::Right)
            x += rect.width() - layout.width;
    }

    // Lines beyond the kept ones (and anything below the rectangle) are not drawn; the
    // shadow is cut the same way, where it falls.
    Rect visible(rect.minX() - font.pointSize(), rect.minY(), rect.width() + 2 * font.pointSize(),
        std::min(rect.height(), layout.height));
    auto paint = [&](Color color, double dx, double dy) {
        cairo_save(cairo);
        cairo_rectangle(cairo, visible.minX() + dx, visible.minY() + dy, visible.width(), visible.height());
        cairo_clip(cairo);
        cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.alpha);
        cairo_move_to(cairo, x + dx, rect.minY() + dy);
        pango_cairo_show_layout(cairo, layout.layout.get());
        cairo_restore(cairo);
    };
    if (style.shadowColor && !style.shadowColor->isClear())
        paint(*style.shadowColor, style.shadowOffset.width, style.shadowOffset.height);
    paint(style.color, 0, 0);
}

} // namespace gfx
