#pragma once

#include "platform/foundation/URL.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Rect.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace web {

class HTMLDocument;

// Where a page's pictures come from: what has arrived, and a request for what has not.
class PageImageSource {
public:
    virtual ~PageImageSource() = default;
    // The picture at the absolute URL, nothing while it has not arrived.
    virtual std::shared_ptr<gfx::Image> imageForURL(const std::string& url) = 0;
    // Asked once per picture the page shows; it arrives later (or never).
    virtual void requestImage(const std::string& url) = 0;
};

// One page laid out and drawn with the graphics layer's fonts, images and drawing: the
// layout engine over the drawn markup of a document, our own master style sheet under the
// page's. Coordinates are the page's CSS pixels, one per point at scale 1. Main thread only.
class PageLayout {
public:
    // The style sheets are the linked sheets' texts by the href the page wrote. The
    // pictures' source is held weakly: a page drawn after it has gone shows no pictures.
    PageLayout(const HTMLDocument& document, std::optional<foundation::URL> baseURL,
        std::map<std::string, std::string> stylesheets, std::weak_ptr<PageImageSource> images);
    ~PageLayout();
    PageLayout(const PageLayout&) = delete;
    PageLayout& operator=(const PageLayout&) = delete;

    // Lays the page out for a viewport of that size; answers the page's size (at least the
    // viewport's width).
    gfx::Size layout(gfx::Size viewport);
    gfx::Size size() const { return _size; }
    // Draws the part of the page within the clip (page coordinates) at the context's origin.
    void draw(gfx::Context& context, const gfx::Rect& clip);

    // What a tap at the point activates: the index of the document's link, of the form
    // whose submit control it is, or of the text field it is in.
    struct Activation {
        std::optional<size_t> link;
        std::optional<size_t> form;
        std::optional<size_t> textField;
    };
    Activation activationAt(gfx::Point point);
    // Where the document's link with that index, or the element with that id or anchor
    // name, is drawn; nothing when it is not.
    std::optional<gfx::Rect> linkRect(size_t index);
    // Where the first submit control of the document's form with that index is drawn.
    std::optional<gfx::Rect> submitControlRect(size_t form);
    std::optional<gfx::Rect> anchorRect(const std::string& name);
    std::optional<gfx::Rect> textFieldRect(size_t field);

    // Puts the text in place of what the document's text field with that index shows; the
    // next layout places it. A single-line field shows the end of the text that fits it, as
    // phones show the text being typed. False when the field is not drawn.
    bool setTextFieldText(size_t field, std::string_view text, bool singleLine);
    // The text the field shows, nothing when it is not drawn.
    std::optional<std::string> textFieldText(size_t field);

    class Container;

private:
    std::unique_ptr<Container> _container;
    gfx::Size _size;
};

} // namespace web
