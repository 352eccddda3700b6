#pragma once

#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/EdgeInsets.h"
#include "platform/graphics/Size.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace gfx {

class ImageBuffer;

// A decoded picture with a scale (pixels per point) and optional cap insets for nine-part
// drawing. Immutable and shared: the variants share the pixels. Made only through the
// factories, which give nothing for data that does not decode. Decoding works on any
// thread; imageNamed, which reads the main bundle, on the main thread only.
class Image {
public:
    static std::shared_ptr<Image> fromFile(const std::filesystem::path& path);
    static std::shared_ptr<Image> fromData(std::string_view bytes, double scale = 1);
    static std::shared_ptr<Image> fromData(const foundation::Data& bytes, double scale = 1);
    static std::shared_ptr<Image> fromBuffer(std::shared_ptr<const ImageBuffer> buffer, double scale);

    // A picture of the main bundle by name, with or without its extension (".png" when
    // none is given). On a screen of scale 2 "name@2x.png" comes first; either file
    // gives the same size in points. Nothing when no file decodes. Decoded pictures are
    // kept for later calls, as phones do.
    static std::shared_ptr<Image> imageNamed(std::string_view name);
    // Forgets the pictures kept by imageNamed (after the main bundle changes).
    static void clearNamedCache();

    Size size() const;
    double scale() const { return _scale; }
    int pixelWidth() const;
    int pixelHeight() const;

    const EdgeInsets& capInsets() const { return _capInsets; }
    std::shared_ptr<Image> resizableImage(EdgeInsets capInsets) const;
    // A stretchable image as phones make it: one stretched column after the left cap and one
    // stretched row after the top cap (0: that direction scales as a whole).
    std::shared_ptr<Image> stretchableImage(int leftCapWidth, int topCapHeight) const;
    int leftCapWidth() const { return int(_capInsets.left); }
    int topCapHeight() const { return int(_capInsets.top); }

    // Colour of a pixel (not point), not premultiplied.
    Color pixelAt(int x, int y) const;
    std::string pngData() const;
    bool writePNG(const std::filesystem::path& path) const;

    const ImageBuffer& buffer() const { return *_buffer; }

private:
    Image(std::shared_ptr<const ImageBuffer> buffer, double scale, EdgeInsets capInsets);

    std::shared_ptr<const ImageBuffer> _buffer;
    double _scale;
    EdgeInsets _capInsets;
};

} // namespace gfx
