/*
 * Decodes picture bytes into a cairo surface, and reads pixels or PNG data back out. During decode
 * the gdk-pixbuf loader calls the handlers here, which record an excessive size and the rows
 * filled in; decode checks those records once the loader is closed. Only a picture that passes
 * every check is copied, premultiplied, into a surface from create. Each buffer owns one surface
 * and releases it when the last shared pointer goes.
 */
#include "platform/graphics/ImageBuffer.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace gfx {

namespace {

// Decoded pictures beyond this are refused rather than allocated: a hostile header can
// claim any size.
constexpr int64_t maximumPixels = 64LL * 1024 * 1024;

// Holds the one reference to the loader and drops it on every return path of decode. Copying is
// barred because two owners would release it twice.
struct LoaderOwner {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    ~LoaderOwner()
    {
        if (loader)
            g_object_unref(loader);
    }
    LoaderOwner() = default;
    LoaderOwner(const LoaderOwner&) = delete;
    LoaderOwner& operator=(const LoaderOwner&) = delete;
};

// GLib expects the error pointer to be null when a call receives it, so decode uses a fresh owner
// for each call.
struct ErrorOwner {
    GError* error = nullptr;
    ~ErrorOwner()
    {
        if (error)
            g_error_free(error);
    }
    std::string message() const { return error && error->message ? error->message : "unknown error"; }
};

// Refuses pictures too large to hold before gdk-pixbuf allocates them: the loader is
// told to make a tiny picture instead, and the flag says to throw it away.
void limitSize(GdkPixbufLoader* loader, int width, int height, gpointer tooLarge)
{
    // The product is taken in 64 bits, since 65536 x 65536 overflows an int. 8192 x 8192 is
    // exactly the limit and passes.
    if (width <= 0 || height <= 0 || int64_t(width) * height > maximumPixels) {
        *static_cast<bool*>(tooLarge) = true;
        gdk_pixbuf_loader_set_size(loader, 1, 1);
    }
}

// Rows that the decoder has filled in. Some decoders finish a truncated stream without
// an error and leave the missing rows blank; such a picture is refused.
struct Coverage {
    std::vector<bool> rows;
    size_t filled = 0;
};

void noteRows(GdkPixbufLoader*, int, int y, int, int height, gpointer data)
{
    auto* coverage = static_cast<Coverage*>(data);
    for (int row = std::max(0, y); row < y + height && row < int(coverage->rows.size()); ++row) {
        // A decoder may report the same row more than once, as with interlaced pictures; counting
        // only its first report keeps filled comparable with the number of rows.
        if (!coverage->rows[size_t(row)]) {
            coverage->rows[size_t(row)] = true;
            ++coverage->filled;
        }
    }
}

void prepareRows(GdkPixbufLoader* loader, gpointer data)
{
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (pixbuf)
        static_cast<Coverage*>(data)->rows.assign(size_t(gdk_pixbuf_get_height(pixbuf)), false);
}

// A PNG stream ends with its IEND chunk; without it the file was cut short.
bool endsLikeAPNG(std::string_view bytes)
{
    constexpr std::string_view signature = "\x89PNG";
    if (!bytes.starts_with(signature))
        return true;
    // The closing chunk takes 12 bytes: a four-byte length, the type, then a four-byte checksum.
    // The type therefore starts 8 bytes from the end.
    return bytes.size() >= 12 && bytes.substr(bytes.size() - 8, 4) == "IEND";
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    // Cairo delivers the PNG in pieces, so each call adds to the same string.
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

// Takes over the caller's reference to the surface; the destructor gives it up.
ImageBuffer::ImageBuffer(cairo_surface_t* surface)
    : _surface(surface)
    , _width(cairo_image_surface_get_width(surface))
    , _height(cairo_image_surface_get_height(surface))
{
}

ImageBuffer::~ImageBuffer()
{
    cairo_surface_destroy(_surface);
}

std::shared_ptr<ImageBuffer> ImageBuffer::create(int width, int height)
{
    if (width <= 0 || height <= 0 || int64_t(width) * height > maximumPixels)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through the surface's status rather than a null pointer, and even a
    // failed surface may be passed to destroy.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::shared_ptr<ImageBuffer>(new ImageBuffer(surface));
}

std::shared_ptr<ImageBuffer> ImageBuffer::decode(std::string_view bytes, std::string_view description)
{
    if (bytes.empty()) {
        foundation::log("Image {}: no data", description);
        return nullptr;
    }
    LoaderOwner owner;
    GdkPixbufLoader* loader = owner.loader;
    bool tooLarge = false;
    Coverage coverage;
    // Connected before the first write, because the handlers run inside write and close. They
    // write to the locals above, which must outlive both calls.
    g_signal_connect(loader, "size-prepared", G_CALLBACK(limitSize), &tooLarge);
    g_signal_connect(loader, "area-prepared", G_CALLBACK(prepareRows), &coverage);
    g_signal_connect(loader, "area-updated", G_CALLBACK(noteRows), &coverage);
    ErrorOwner writeError;
    bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(),
        &writeError.error);
    ErrorOwner closeError;
    // Closing reports truncated data; a loader must be closed whatever happened before.
    bool closed = gdk_pixbuf_loader_close(loader, &closeError.error);
    if (!written || !closed) {
        foundation::log("Image {}: cannot decode ({})", description,
            !written ? writeError.message() : closeError.message());
        return nullptr;
    }
    // The loader owns this pixbuf, so it is not released here and stays usable only while owner
    // lives.
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (!pixbuf) {
        foundation::log("Image {}: cannot decode (no picture)", description);
        return nullptr;
    }
    // With 100 rows expected and 60 reported, the picture is refused. An empty list means no rows
    // were recorded to compare against, so this test lets it through.
    bool complete = coverage.rows.empty() || coverage.filled == coverage.rows.size();
    if (!complete || !endsLikeAPNG(bytes)) {
        foundation::log("Image {}: cannot decode (the data ends early)", description);
        return nullptr;
    }
    int width = gdk_pixbuf_get_width(pixbuf);
    int height = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    bool hasAlpha = gdk_pixbuf_get_has_alpha(pixbuf);
    // The copy loop below reads one byte per sample and three or four samples per pixel, so any
    // other layout stops here.
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || (channels != 3 && channels != 4)
        || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB) {
        foundation::log("Image {}: unsupported pixel format", description);
        return nullptr;
    }
    if (tooLarge) {
        foundation::log("Image {}: too large to decode", description);
        return nullptr;
    }
    auto buffer = create(width, height);
    if (!buffer) {
        foundation::log("Image {}: too large ({} x {})", description, width, height);
        return nullptr;
    }
    // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards;
    // otherwise it may work from stale contents.
    cairo_surface_flush(buffer->_surface);
    const guchar* source = gdk_pixbuf_read_pixels(pixbuf);
    int sourceStride = gdk_pixbuf_get_rowstride(pixbuf);
    unsigned char* target = cairo_image_surface_get_data(buffer->_surface);
    int targetStride = cairo_image_surface_get_stride(buffer->_surface);
    for (int y = 0; y < height; ++y) {
        // Rows can end in padding, and the two strides can differ, so each row start is computed
        // from its own stride.
        const guchar* in = source + size_t(y) * sourceStride;
        auto* out = reinterpret_cast<uint32_t*>(target + size_t(y) * targetStride);
        for (int x = 0; x < width; ++x) {
            uint32_t r = in[0], g = in[1], b = in[2];
            uint32_t a = hasAlpha ? in[3] : 255;
            in += channels;
            if (a < 255) {
                // Premultiplies, with 127 added to round to nearest: 200 at alpha 128 gives 25727
                // / 255 = 100. The result cannot exceed alpha, as the surface format demands.
                r = (r * a + 127) / 255;
                g = (g * a + 127) / 255;
                b = (b * a + 127) / 255;
            }
            out[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(buffer->_surface);
    return buffer;
}

Color ImageBuffer::pixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return Color::clear();
    cairo_surface_flush(_surface);
    const unsigned char* data = cairo_image_surface_get_data(_surface);
    int stride = cairo_image_surface_get_stride(_surface);
    uint32_t pixel = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride)[x];
    double a = double(pixel >> 24);
    // A fully transparent pixel has no colour to recover, and dividing by its alpha would be a
    // division by zero.
    if (a == 0)
        return Color::clear();
    // Undoes the premultiplying: a stored 100 at alpha 128 gives about 0.78, close to the original
    // 200 / 255.
    auto component = [&](int shift) { return double((pixel >> shift) & 0xff) / a; };
    return Color(component(16), component(8), component(0), a / 255);
}

std::string ImageBuffer::pngData() const
{
    std::string bytes;
    // A failure drops whatever was already appended, so an empty string is the failure signal that
    // writePNG tests before touching the file.
    if (cairo_surface_write_to_png_stream(_surface, appendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        return {};
    return bytes;
}

bool ImageBuffer::writePNG(const std::filesystem::path& path) const
{
    std::string bytes = pngData();
    if (bytes.empty())
        return false;
    return foundation::files::writeAtomically(path, bytes);
}

} // namespace gfx
