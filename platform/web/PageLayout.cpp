/*
 * Lays out and draws a page's markup with litehtml, and answers where its links, controls, fields
 * and anchors lie. PageLayout drives the engine; the engine calls back into Container for fonts,
 * text widths, images, sheets and drawing. Construction parses the markup, layout() gives the
 * boxes their places, and draw() and the position queries rely on a layout having run. A graphics
 * context is held just for the length of draw(), so drawing callbacks outside it do nothing.
 * Links, forms and text fields are found again by the index attributes that HTMLDocument wrote
 * into the markup.
 */
#include "platform/web/PageLayout.h"

#include "platform/graphics/Text.h"
#include "platform/web/HTMLDocument.h"
#include "platform/web/MasterStyleSheet.h"

#include <litehtml.h>
#include <litehtml/el_space.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace web {

namespace {

// Picture tiles drawn for one repeated background at most.
constexpr int maximumBackgroundTiles = 4096;

// Bytes from 0 to 255 become fractions from 0 to 1, so 51 gives 0.2. Dividing by 255.0 rather than
// 255 avoids integer division.
gfx::Color colorOf(const litehtml::web_color& color)
{
    return gfx::Color(color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
}

gfx::Rect rectOf(const litehtml::position& position)
{
    return gfx::Rect(position.x, position.y, position.width, position.height);
}

// A font of the page: the graphics layer's font for the weight and style, with its
// metrics and a cache of the widths of the words measured in it.
struct PageFont {
    explicit PageFont(gfx::Font font) : font(std::move(font)) {}

    gfx::Font font;
    // Kept with the font because draw_text() receives just the font handle and has to draw the
    // underline or strike itself.
    unsigned decoration = 0;
    int ascent = 0;
    int height = 0;
    // Advances of the ASCII characters: most words of a page are measured by adding them,
    // which keeps the first layout of a long page within a frame.
    std::array<double, 128> advances {};
    // Whole-pixel widths by word. Entries are not evicted; once the table is full, new words are
    // measured again on each call.
    std::unordered_map<std::string, int> wordWidths;

    // Looks the text up first, then adds the advances of its characters, and rounds the sum up so
    // that a word's box is not narrower than the sum: 10.3 gives 11.
    int width(const std::string& text)
    {
        if (auto found = wordWidths.find(text); found != wordWidths.end())
            return found->second;
        double sum = 0;
        bool ascii = true;
        for (unsigned char c : text) {
            if (c >= 128 || c < 32) {
                ascii = false;
                break;
            }
            // Zero means "not measured yet". The floor of 0.001 keeps a character without width
            // from looking unmeasured and being measured again each time.
            if (advances[c] == 0)
                advances[c] = std::max(gfx::Text::sizeWithFont(std::string(1, char(c)), font).width, 1e-3);
            sum += advances[c];
        }
        // Bytes from 128 up are pieces of UTF-8 characters and have no advance of their own, so
        // the partial sum is dropped and the whole string is measured at once. Control characters
        // take this path too.
        if (!ascii)
            sum = gfx::Text::sizeWithFont(text, font).width;
        const int width = int(std::ceil(sum));
        // The limit bounds the memory that a page with very many different words can take.
        if (wordWidths.size() < 20000)
            wordWidths.emplace(text, width);
        return width;
    }
};

// Maps a requested face to one of two families: "Courier New" at weight 700 in italic gives
// "Courier-BoldOblique", and a null or unknown face at normal weight gives "Helvetica". Searching
// for "ourier" matches both "Courier" and "courier".
std::string fontName(const char* faceName, int weight, litehtml::font_style style)
{
    std::string face = faceName ? faceName : "";
    const bool monospace = face.find("ourier") != std::string::npos || face.find("mono") != std::string::npos;
    std::string name = monospace ? "Courier" : "Helvetica";
    const bool bold = weight >= 600;
    const bool italic = style == litehtml::fontStyleItalic;
    if (bold || italic)
        name += std::string("-") + (bold ? "Bold" : "") + (italic ? "Oblique" : "");
    return name;
}

} // namespace

// The engine's document keeps a raw pointer to this object and calls it during parsing, layout,
// drawing and mouse events, so the container owns the document and has to outlive it.
class PageLayout::Container final : public litehtml::document_container {
public:
    Container(std::optional<foundation::URL> baseURL, std::map<std::string, std::string> stylesheets,
        std::weak_ptr<PageImageSource> images)
        : _baseURL(std::move(baseURL))
        , _stylesheets(std::move(stylesheets))
        , _images(std::move(images))
    {
        // The default styles must be in the context before load(), because the engine applies them
        // while it creates the document.
        _context.load_master_stylesheet(masterStyleSheet());
    }

    // Parsing already calls back for fonts, sheets and images, so image requests can go out from
    // here. The viewport is not set yet; layout() supplies it and has the media queries evaluated
    // again.
    void load(const HTMLDocument& document)
    {
        _document = litehtml::document::createFromUTF8(document.drawnMarkup().c_str(), this, &_context);
    }

    litehtml::document::ptr& document() { return _document; }
    void setViewport(gfx::Size viewport) { _viewport = viewport; }
    void setDrawingContext(gfx::Context* context) { _drawing = context; }
    // Reading clears the value, so a later tap that hits no link cannot report the previous one.
    std::optional<size_t> takeClickedLink() { return std::exchange(_clickedLink, std::nullopt); }

    // Creates a font and returns its address as the handle that the engine passes back later. A
    // size below 1 is raised to 1, and the height is at least 1.
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
        litehtml::font_style italic, unsigned int decoration, litehtml::font_metrics* fm) override
    {
        auto font = std::make_unique<PageFont>(gfx::Font(fontName(faceName, weight, italic), std::max(size, 1)));
        font->decoration = decoration;
        font->height = std::max(1, int(std::ceil(gfx::Text::lineHeight(font->font))));
        // The baseline is taken at 80% of the line height: a height of 20 gives an ascent of 16
        // and a descent of 4.
        font->ascent = int(std::round(font->height * 0.8));
        if (fm) {
            fm->height = font->height;
            fm->ascent = font->ascent;
            fm->descent = font->height - font->ascent;
            fm->x_height = std::max(1, int(std::round(size * 0.52)));
            // Decorated text needs its blanks drawn as well, or an underline would break between
            // words.
            fm->draw_spaces = decoration != 0;
        }
        // The vector holds pointers, so its growth moves those and not the fonts, and handles
        // already given out stay valid.
        _fonts.push_back(std::move(font));
        return reinterpret_cast<litehtml::uint_ptr>(_fonts.back().get());
    }

    // Fonts belong to _fonts and stay until the container goes. Members are destroyed in reverse
    // order, so _fonts is gone before _document, whose destruction still calls this method;
    // touching the handle here would reach freed memory.
    void delete_font(litehtml::uint_ptr) override {}

    // Uses the same cached measure as draw_text(), so that layout and decoration lines agree on a
    // word's width.
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr handle) override
    {
        return handle && text ? fontOf(handle).width(text) : 0;
    }

    void draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr handle,
        litehtml::web_color color, const litehtml::position& pos) override
    {
        if (!_drawing || !handle || !text || !*text)
            return;
        PageFont& font = fontOf(handle);
        gfx::TextStyle style;
        style.color = colorOf(color);
        style.lineBreakMode = gfx::LineBreakMode::Clip;
        style.numberOfLines = 1;
        // The extra point size of room keeps the last glyph from being clipped when the real
        // drawing is slightly wider than the measured width.
        const double width = std::max<double>(pos.width, font.width(text)) + font.font.pointSize();
        _drawing->drawText(text, font.font, gfx::Rect(pos.x, pos.y, width, font.height), style);
        if (font.decoration & (litehtml::font_decoration_underline | litehtml::font_decoration_linethrough)) {
            // With an ascent of 16 the underline lies 17.5 below the top of the text and a strike
            // 10.4 below it, before rounding down to a whole coordinate. The line is a sixteenth
            // of the point size thick, at least 1.
            const double y = (font.decoration & litehtml::font_decoration_underline) ? pos.y + font.ascent + 1.5
                                                                                      : pos.y + font.ascent * 0.65;
            _drawing->setFillColor(style.color);
            _drawing->fillRect(gfx::Rect(pos.x, std::floor(y), font.width(text), std::max(1.0, font.font.pointSize() / 16)));
        }
    }

    // CSS counts 72 points and 96 pixels to the inch, so 12pt gives 16px.
    int pt_to_px(int pt) const override { return int(std::round(pt * 96.0 / 72.0)); }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "Helvetica"; }

    void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) override
    {
        if (!_drawing)
            return;
        const gfx::Rect box = rectOf(marker.pos);
        _drawing->setFillColor(colorOf(marker.color));
        _drawing->setStrokeColor(colorOf(marker.color));
        switch (marker.marker_type) {
        case litehtml::list_style_type_circle:
            _drawing->beginPath();
            _drawing->addEllipseInRect(box.insetBy(0.5, 0.5));
            _drawing->strokePath();
            break;
        case litehtml::list_style_type_square:
            _drawing->fillRect(box);
            break;
        case litehtml::list_style_type_none:
            break;
        case litehtml::list_style_type_disc:
            _drawing->fillEllipseInRect(box);
            break;
        default:
            if (marker.font) {
                // Numbers end 2 before the marker box, so "9." and "10." line up at their dots: a
                // box at x 40 and a width of 18 start the text at 20. Subtracting the ascent from
                // the box's bottom edge puts the baseline on that edge.
                const std::string number = std::to_string(marker.index) + ".";
                PageFont& font = fontOf(marker.font);
                const int width = font.width(number);
                gfx::TextStyle style;
                style.color = colorOf(marker.color);
                style.numberOfLines = 1;
                _drawing->drawText(number, font.font,
                    gfx::Rect(box.origin.x - width - 2, box.origin.y + box.size.height - font.ascent, width + 4, font.height), style);
            } else {
                _drawing->fillEllipseInRect(box);
            }
        }
    }

    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) override
    {
        auto url = resolved(src, baseurl);
        // The source is held weakly; once it is gone, or when the reference does not resolve, no
        // request is made.
        if (auto images = _images.lock(); images && url)
            images->requestImage(*url);
    }

    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& size) override
    {
        // A picture that is not at hand yet counts as 0 by 0, so its natural size can enter the
        // page just through a layout run after it has arrived.
        size.width = size.height = 0;
        if (auto image = imageFor(src, baseurl)) {
            size.width = int(std::round(image->size().width));
            size.height = int(std::round(image->size().height));
        }
    }

    void draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) override
    {
        if (!_drawing)
            return;
        const gfx::Rect clip = rectOf(bg.clip_box);
        // The clip set below must not outlast this background, so the graphics state is saved
        // first and restored at the end.
        _drawing->saveGState();
        roundedClip(clip, bg.border_radius);
        if (bg.color.alpha) {
            _drawing->setFillColor(colorOf(bg.color));
            _drawing->fillRect(clip);
        }
        // The picture's size is a divisor and a loop step in drawBackgroundImage(), so both sides
        // must be above zero.
        if (!bg.image.empty() && bg.image_size.width > 0 && bg.image_size.height > 0) {
            if (auto image = imageFor(bg.image.c_str(), bg.baseurl.c_str()))
                drawBackgroundImage(*image, bg, clip);
        }
        _drawing->restoreGState();
    }

    void draw_borders(litehtml::uint_ptr, const litehtml::borders& borders, const litehtml::position& pos, bool) override
    {
        if (!_drawing)
            return;
        const gfx::Rect box = rectOf(pos);
        // Fills one side as a solid strip inside the border box. In a box 100 wide, a right border
        // of 3 starts at x + 97. The left and right strips come last and cover the corners.
        auto side = [&](const litehtml::border& border, const gfx::Rect& strip) {
            if (border.width <= 0 || border.style == litehtml::border_style_none || border.style == litehtml::border_style_hidden)
                return;
            _drawing->setFillColor(colorOf(border.color));
            _drawing->fillRect(strip);
        };
        const double x = box.origin.x, y = box.origin.y, w = box.size.width, h = box.size.height;
        side(borders.top, gfx::Rect(x, y, w, borders.top.width));
        side(borders.bottom, gfx::Rect(x, y + h - borders.bottom.width, w, borders.bottom.width));
        side(borders.left, gfx::Rect(x, y, borders.left.width, h));
        side(borders.right, gfx::Rect(x + w - borders.right.width, y, borders.right.width, h));
    }

    void set_caption(const litehtml::tchar_t*) override {}
    // References resolve against _baseURL, given at construction, or against the base passed with
    // a call.
    void set_base_url(const litehtml::tchar_t*) override {}
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}

    // Runs inside on_lbutton_up() in activationAt(). The engine's URL is ignored: the nearest
    // element, from the clicked one upwards, that carries a link index decides, and the result
    // waits for takeClickedLink().
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr& element) override
    {
        for (auto current = element; current; current = current->parent()) {
            if (const char* index = current->get_attr(HTMLDocument::linkAttribute)) {
                _clickedLink = size_t(std::strtoul(index, nullptr, 10));
                return;
            }
        }
    }

    void set_cursor(const litehtml::tchar_t*) override {}

    // The box an element is drawn in; an inline element has none of its own, so the boxes
    // of its content make it up.
    static std::optional<gfx::Rect> drawnRect(const litehtml::element& element, int depth)
    {
        const auto placement = element.get_placement();
        if (placement.width > 0 && placement.height > 0)
            return rectOf(placement);
        std::optional<gfx::Rect> united;
        // Bounds the recursion. An element nine levels down can still give its own box, but its
        // children are not visited.
        if (depth > 8)
            return united;
        for (size_t i = 0; i < element.get_children_count(); ++i) {
            const auto child = element.get_child(int(i));
            const auto rect = child ? drawnRect(*child, depth + 1) : std::nullopt;
            if (rect)
                united = united ? united->unionWith(*rect) : *rect;
        }
        return united;
    }

    void transform_text(litehtml::tstring& text, litehtml::text_transform transform) override
    {
        // The lambdas take unsigned char because toupper and tolower are undefined for negative
        // values, which bytes above 127 could be as plain char.
        if (transform == litehtml::text_transform_uppercase)
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        else if (transform == litehtml::text_transform_lowercase)
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        else if (transform == litehtml::text_transform_capitalize && !text.empty())
            text[0] = char(std::toupper((unsigned char)text[0]));
    }

    // Linked sheets were fetched before layout; "@import" inside them loads nothing more.
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override
    {
        // The key is the reference just as the sheet or page writes it, before resolving. An
        // unknown one leaves the text as it was.
        if (auto found = _stylesheets.find(url); found != _stylesheets.end()) {
            text = found->second;
            // The sheet's own address becomes its base, so a picture "bg.png" named in
            // "css/site.css" resolves to "css/bg.png" and not beside the page.
            if (auto resolvedURL = resolved(url.c_str(), nullptr))
                baseurl = *resolvedURL;
        }
    }

    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& radius, bool, bool) override
    {
        if (!_drawing)
            return;
        _drawing->saveGState();
        roundedClip(rectOf(pos), radius);
        // Counts the states saved here, so that del_clip() and endDrawing() restore exactly as
        // many.
        ++_clipDepth;
    }

    void del_clip() override
    {
        // At depth zero there is no clip of ours left; restoring anyway would pop the state that
        // the caller saved.
        if (!_drawing || _clipDepth == 0)
            return;
        --_clipDepth;
        _drawing->restoreGState();
    }

    void get_client_rect(litehtml::position& client) const override
    {
        client = litehtml::position(0, 0, int(_viewport.width), int(_viewport.height));
    }

    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
        const std::shared_ptr<litehtml::document>&) override
    {
        // Null leaves the engine to create its own element for the tag.
        return nullptr;
    }

    void get_media_features(litehtml::media_features& media) const override
    {
        media.type = litehtml::media_type_screen;
        // Window and device get the same size, so media queries on width and on device-width
        // agree.
        media.width = media.device_width = int(_viewport.width);
        media.height = media.device_height = int(_viewport.height);
        media.color = 8;
        media.monochrome = 0;
        media.color_index = 256;
        media.resolution = 96;
    }

    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override
    {
        language = "en";
        culture.clear();
    }

    void endDrawing()
    {
        // Clips left open are undone while the context is still set. Clearing _drawing first would
        // make del_clip() return early, and this loop would not end.
        while (_clipDepth > 0)
            del_clip();
        _drawing = nullptr;
    }

    // The end of the text that fits the element's content box in the element's font.
    static std::string_view fittingEnd(std::string_view text, litehtml::element& element)
    {
        const int room = element.width() - element.content_margins_width();
        const auto handle = element.get_font();
        // Without a font, or without room, there is nothing to measure against, so the text is
        // returned whole.
        if (!handle || room <= 0)
            return text;
        PageFont& font = fontOf(handle);
        double used = 0;
        size_t start = text.size();
        while (start > 0) {
            size_t previous = start - 1;
            // UTF-8 continuation bytes have the form 10xxxxxx. Stepping back over them finds the
            // first byte of the character, so the cut does not split one.
            while (previous > 0 && (static_cast<unsigned char>(text[previous]) & 0xC0) == 0x80)
                --previous;
            // Adds characters from the end backwards. With a room of 20 and characters 7 wide, two
            // fit (14) and a third (21) does not, so the last two remain.
            used += font.width(std::string(text.substr(previous, start - previous)));
            if (used > room)
                break;
            start = previous;
        }
        return text.substr(start);
    }

    // Gives the absolute form of a reference, or nothing when it is empty or stays relative. A
    // base passed in replaces the page's base. Image requests and lookups both go through here, so
    // they name a picture by the same string.
    std::optional<std::string> resolved(const char* src, const char* baseurl) const
    {
        if (!src || !*src)
            return std::nullopt;
        std::optional<foundation::URL> base = _baseURL;
        if (baseurl && *baseurl)
            base = foundation::URL::URLWithString(baseurl);
        std::optional<foundation::URL> url = base ? foundation::URL::URLWithString(src, *base)
                                                  : foundation::URL::URLWithString(src);
        if (!url || !url->isAbsolute())
            return std::nullopt;
        return url->absoluteString();
    }

private:
    // The handle must be one that create_font() returned; callers rule out zero first.
    static PageFont& fontOf(litehtml::uint_ptr handle) { return *reinterpret_cast<PageFont*>(handle); }

    std::shared_ptr<gfx::Image> imageFor(const char* src, const char* baseurl)
    {
        auto url = resolved(src, baseurl);
        auto images = _images.lock();
        return url && images ? images->imageForURL(*url) : nullptr;
    }

    void roundedClip(const gfx::Rect& rect, const litehtml::border_radiuses& radius)
    {
        // One radius serves all four corners: the largest horizontal one, limited to half the
        // shorter side. A radius of 50 on a box of 60 by 40 becomes 20. Callers save the graphics
        // state beforehand, because the clip stays until a restore.
        const int corner = std::max({radius.top_left_x, radius.top_right_x, radius.bottom_left_x, radius.bottom_right_x});
        if (corner > 0) {
            _drawing->beginPath();
            _drawing->addRoundedRect(rect, std::min<double>(corner, std::min(rect.size.width, rect.size.height) / 2));
            _drawing->clip();
        } else {
            _drawing->clipToRect(rect);
        }
    }

    void drawBackgroundImage(const gfx::Image& image, const litehtml::background_paint& bg, const gfx::Rect& clip)
    {
        const double w = bg.image_size.width, h = bg.image_size.height;
        // The layout hands the picture's place in page coordinates.
        const double startX = bg.position_x, startY = bg.position_y;
        const bool repeatX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
        const bool repeatY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
        // Shifts the start by whole tiles to the last tile edge at or before the clip's edge. With
        // a start of 30, a clip at 0 and tiles 20 wide, ceil(1.5) is 2 and the first tile lies at
        // -10.
        const double x0 = repeatX ? startX - std::ceil((startX - clip.origin.x) / w) * w : startX;
        const double y0 = repeatY ? startY - std::ceil((startY - clip.origin.y) / h) * h : startY;
        // Without repetition the end lies 1 past the start, and since a tile is at least 1 wide
        // the loop runs once.
        const double x1 = repeatX ? clip.origin.x + clip.size.width : x0 + 1;
        const double y1 = repeatY ? clip.origin.y + clip.size.height : y0 + 1;
        int tiles = 0;
        for (double y = y0; y < y1; y += h) {
            for (double x = x0; x < x1; x += w) {
                // The count runs across both loops, so tiny tiles on a large area cannot hold up
                // drawing.
                if (++tiles > maximumBackgroundTiles)
                    return;
                _drawing->drawImage(image, gfx::Rect(x, y, w, h));
            }
        }
    }

    // Declared before _document so that it is destroyed after the document that was created with
    // it.
    litehtml::context _context;
    litehtml::document::ptr _document;
    std::optional<foundation::URL> _baseURL;
    std::map<std::string, std::string> _stylesheets;
    std::weak_ptr<PageImageSource> _images;
    std::vector<std::unique_ptr<PageFont>> _fonts;
    gfx::Size _viewport;
    // Set by PageLayout::draw() and cleared by endDrawing(); not owned.
    gfx::Context* _drawing = nullptr;
    int _clipDepth = 0;
    std::optional<size_t> _clickedLink;
};

// Base, sheets and image source go into the container before load(), because parsing already asks
// for them.
PageLayout::PageLayout(const HTMLDocument& document, std::optional<foundation::URL> baseURL,
    std::map<std::string, std::string> stylesheets, std::weak_ptr<PageImageSource> images)
    : _container(std::make_unique<Container>(std::move(baseURL), std::move(stylesheets), std::move(images)))
{
    _container->load(document);
}

// Defined here, where Container is a complete type, as the unique_ptr needs in order to delete it.
PageLayout::~PageLayout() = default;

// Can be called again after a new viewport, a picture's arrival or a changed field text. Without a
// document the height is zero.
gfx::Size PageLayout::layout(gfx::Size viewport)
{
    _container->setViewport(viewport);
    auto& document = _container->document();
    if (!document)
        return _size = gfx::Size {viewport.width, 0};
    // Media queries are evaluated against the new viewport before rendering, so that the boxes
    // follow the rules that now apply.
    document->media_changed();
    document->render(std::max(1, int(viewport.width)));
    // Content wider than the viewport widens the result: a viewport of 320 with content of 400
    // gives 400.
    _size = gfx::Size {std::max<double>(viewport.width, document->width()), double(document->height())};
    return _size;
}

void PageLayout::draw(gfx::Context& context, const gfx::Rect& clip)
{
    auto& document = _container->document();
    if (!document)
        return;
    _container->setDrawingContext(&context);
    context.saveGState();
    // Rounds outwards to whole pixels. A clip from 10.9 with a width of 20 ends at 30.9; the area
    // runs from 10 to 31, where without the added 1 it would stop at 30.
    const litehtml::position area(int(std::floor(clip.origin.x)), int(std::floor(clip.origin.y)),
        int(std::ceil(clip.size.width)) + 1, int(std::ceil(clip.size.height)) + 1);
    document->draw(0, 0, 0, &area);
    // Leftover clips have to be undone before the state saved above is restored, or the restores
    // would pair up wrongly.
    _container->endDrawing();
    context.restoreGState();
}

// Plays a full click through the engine, whose on_anchor_click() callback records a link. The
// redraw boxes are not used.
PageLayout::Activation PageLayout::activationAt(gfx::Point point)
{
    Activation activation;
    auto& document = _container->document();
    if (!document)
        return activation;
    const int x = int(point.x), y = int(point.y);
    litehtml::position::vector redraw;
    document->on_mouse_over(x, y, x, y, redraw);
    document->on_lbutton_down(x, y, x, y, redraw);
    document->on_lbutton_up(x, y, x, y, redraw);
    // Leaving takes back the hover state that the simulated click caused.
    document->on_mouse_leave(redraw);
    activation.link = _container->takeClickedLink();
    // A link takes precedence. Otherwise the nearest marked element, from the innermost one at the
    // point upwards, gives a form or a text field.
    if (!activation.link && document->root()) {
        for (auto element = document->root()->get_element_by_point(x, y, x, y); element; element = element->parent()) {
            if (const char* form = element->get_attr(HTMLDocument::formAttribute)) {
                activation.form = size_t(std::strtoul(form, nullptr, 10));
                break;
            }
            if (const char* field = element->get_attr(HTMLDocument::textFieldAttribute)) {
                activation.textField = size_t(std::strtoul(field, nullptr, 10));
                break;
            }
        }
    }
    return activation;
}

namespace {

// The first element that carries the marking attribute with that index.
litehtml::element::ptr markedElement(litehtml::document::ptr& document, const char* attribute, size_t index)
{
    if (!document || !document->root())
        return nullptr;
    const std::string wanted = std::to_string(index);
    // Selects by the attribute's presence and then compares the whole value, so index 1 does not
    // match "12".
    for (const auto& element : document->root()->select_all(std::string("[") + attribute + "]")) {
        const char* value = element->get_attr(attribute);
        if (value && wanted == value)
            return element;
    }
    return nullptr;
}

// Where that element is drawn.
template <typename Container>
std::optional<gfx::Rect> markedRect(litehtml::document::ptr& document, const char* attribute, size_t index)
{
    const auto element = markedElement(document, attribute, index);
    return element ? Container::drawnRect(*element, 0) : std::nullopt;
}

// The text as the layout engine holds parsed text: each word a text element, each blank
// a space element (a line break among them, in a field that keeps them).
std::vector<litehtml::element::ptr> textElements(std::string_view text, const litehtml::document::ptr& document)
{
    std::vector<litehtml::element::ptr> elements;
    std::string word;
    for (const char c : text) {
        // These blanks are ASCII, and bytes of longer UTF-8 characters are above 127, so splitting
        // byte by byte keeps characters whole.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            if (!word.empty())
                elements.push_back(std::make_shared<litehtml::el_text>(std::exchange(word, {}).c_str(), document));
            // One element per blank keeps runs of them: "a", two spaces and "b" give four
            // elements.
            elements.push_back(std::make_shared<litehtml::el_space>(std::string(1, c).c_str(), document));
        } else {
            word += c;
        }
    }
    // The last word has no blank after it to push it in the loop.
    if (!word.empty())
        elements.push_back(std::make_shared<litehtml::el_text>(word.c_str(), document));
    return elements;
}

} // namespace

std::optional<gfx::Rect> PageLayout::linkRect(size_t index)
{
    return markedRect<Container>(_container->document(), HTMLDocument::linkAttribute, index);
}

// When several controls submit the same form, the first one that the search meets gives the box.
std::optional<gfx::Rect> PageLayout::submitControlRect(size_t form)
{
    return markedRect<Container>(_container->document(), HTMLDocument::formAttribute, form);
}

std::optional<gfx::Rect> PageLayout::textFieldRect(size_t field)
{
    return markedRect<Container>(_container->document(), HTMLDocument::textFieldAttribute, field);
}

// Replaces the drawn content of a field and returns false when no such field exists. The new
// elements get their places from the next layout().
bool PageLayout::setTextFieldText(size_t field, std::string_view text, bool singleLine)
{
    auto& document = _container->document();
    const auto element = markedElement(document, HTMLDocument::textFieldAttribute, field);
    if (!element)
        return false;
    // A single-line field shows the end of a long text, where typing goes on. The cut uses the
    // field's current width, so a layout should have run before.
    if (singleLine)
        text = Container::fittingEnd(text, *element);
    element->clearRecursive();
    for (const auto& child : textElements(text, document)) {
        // A child is attached before its styles are parsed, because it takes its font and other
        // inherited styles from its parent.
        element->appendChild(child);
        child->parse_styles();
    }
    return true;
}

// Reads back what is drawn, not the field's value: a text shortened by setTextFieldText() comes
// back shortened.
std::optional<std::string> PageLayout::textFieldText(size_t field)
{
    const auto element = markedElement(_container->document(), HTMLDocument::textFieldAttribute, field);
    if (!element)
        return std::nullopt;
    litehtml::tstring text;
    element->get_text(text);
    return text;
}

std::optional<gfx::Rect> PageLayout::anchorRect(const std::string& name)
{
    auto& document = _container->document();
    if (!document || !document->root())
        return std::nullopt;
    // Ids are searched through the whole document before names, so an id wins over an equal name
    // that stands earlier.
    for (const char* attribute : {"id", "name"}) {
        for (const auto& element : document->root()->select_all(std::string("[") + attribute + "]")) {
            const char* value = element->get_attr(attribute);
            if (value && name == value)
                return rectOf(element->get_placement());
        }
    }
    return std::nullopt;
}

} // namespace web
