#pragma once

#include "platform/graphics/Color.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct _cairo_surface;

namespace gfx {

// Decoded pixels: 32-bit premultiplied ARGB in a cairo image surface, shared by every
// image made from them. Immutable once made, except through the context that draws it.
class ImageBuffer {
public:
    ~ImageBuffer();
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;

    // PNG, JPEG or GIF (its first frame) through gdk-pixbuf; nothing for data that does
    // not decode completely, with the reason logged.
    static std::shared_ptr<ImageBuffer> decode(std::string_view bytes, std::string_view description);
    // Transparent pixels; nothing for sizes that cannot be allocated.
    static std::shared_ptr<ImageBuffer> create(int width, int height);

    int width() const { return _width; }
    int height() const { return _height; }
    _cairo_surface* surface() const { return _surface; }

    // The colour of one pixel, not premultiplied; clear outside the buffer.
    Color pixelAt(int x, int y) const;
    std::string pngData() const;
    bool writePNG(const std::filesystem::path& path) const;

private:
    explicit ImageBuffer(_cairo_surface* surface);

    _cairo_surface* _surface;
    int _width;
    int _height;
};

} // namespace gfx
