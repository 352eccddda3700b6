/*
 * Pairs shared pixels with a scale and cap insets, so that sizes come out in points. File, data
 * and bundle loading all pass through ImageBuffer::decode and then fromBuffer, where a null buffer
 * becomes a null image; the methods rely on this and use the buffer unchecked. The resizing
 * variants build a new Image around the same buffer. Only imageNamed keeps what it loads, in one
 * map for the process.
 */
#include "platform/graphics/Image.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/ImageBuffer.h"

#include <algorithm>
#include <map>

namespace gfx {

namespace {

// "name@2x.png" holds a picture for a screen of scale 2.
double scaleOfFileName(const std::filesystem::path& path)
{
    std::string stem = path.stem().string();
    // The length test keeps a file named just "@2x" at scale 1.
    return stem.size() > 3 && stem.ends_with("@2x") ? 2 : 1;
}

// Keyed by resolved path rather than by requested name, so "icon" and "icon.png" share one entry
// when they resolve to the same file.
std::map<std::string, std::shared_ptr<Image>>& namedCache()
{
    static std::map<std::string, std::shared_ptr<Image>> cache;
    return cache;
}

} // namespace

Image::Image(std::shared_ptr<const ImageBuffer> buffer, double scale, EdgeInsets capInsets)
    : _buffer(std::move(buffer))
    , _scale(scale > 0 ? scale : 1)
    , _capInsets(capInsets)
{
}

std::shared_ptr<Image> Image::fromBuffer(std::shared_ptr<const ImageBuffer> buffer, double scale)
{
    // The one null check behind the factories: a failed decode arrives here as a null buffer.
    if (!buffer)
        return nullptr;
    return std::shared_ptr<Image>(new Image(std::move(buffer), scale, {}));
}

std::shared_ptr<Image> Image::fromData(std::string_view bytes, double scale)
{
    return fromBuffer(ImageBuffer::decode(bytes, fmt::format("of {} bytes", bytes.size())), scale);
}

std::shared_ptr<Image> Image::fromData(const foundation::Data& bytes, double scale)
{
    return fromData(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), scale);
}

std::shared_ptr<Image> Image::fromFile(const std::filesystem::path& path)
{
    auto bytes = foundation::files::read(path);
    if (!bytes) {
        foundation::log("Image {}: cannot read the file", path.filename().string());
        return nullptr;
    }
    return fromBuffer(ImageBuffer::decode(*bytes, path.filename().string()), scaleOfFileName(path));
}

std::shared_ptr<Image> Image::imageNamed(std::string_view name)
{
    if (name.empty())
        return nullptr;
    std::filesystem::path requested{std::string(name)};
    // The extension must be read first, because replace_extension on the next line strips it from
    // requested itself. "icon.png" gives "png" and "icon".
    std::string extension = requested.has_extension() ? requested.extension().string().substr(1) : "png";
    std::string stem = requested.has_extension() ? requested.replace_extension().string() : std::string(name);

    const auto& bundle = foundation::Bundle::main();
    std::vector<std::string> candidates;
    // A name that already ends in "@2x" is not given the suffix twice. The plain name stays as the
    // fallback.
    if (foundation::DeviceProfile::current().scale >= 2 && !stem.ends_with("@2x"))
        candidates.push_back(stem + "@2x");
    candidates.push_back(stem);
    for (const auto& candidate : candidates) {
        auto path = bundle.pathForResource(candidate, extension);
        if (!path)
            continue;
        std::string key = path->string();
        auto& cache = namedCache();
        if (auto found = cache.find(key); found != cache.end())
            return found->second;
        auto image = fromFile(*path);
        // A file that fails to decode is not cached, so the next candidate gets its turn and a
        // later call tries the file again.
        if (!image)
            continue;
        cache.emplace(key, image);
        return image;
    }
    return nullptr;
}

void Image::clearNamedCache()
{
    // Images still held elsewhere stay valid; the map only gives up its own references.
    namedCache().clear();
}

Size Image::size() const
{
    // A 40 x 20 pixel buffer at scale 2 measures 20 x 10 points.
    return Size(_buffer->width() / _scale, _buffer->height() / _scale);
}

int Image::pixelWidth() const
{
    return _buffer->width();
}

int Image::pixelHeight() const
{
    return _buffer->height();
}

std::shared_ptr<Image> Image::resizableImage(EdgeInsets capInsets) const
{
    Size points = size();
    auto clampInset = [](double value, double limit) { return std::clamp(value, 0.0, limit); };
    // Insets are in points, and each is first held between 0 and the image's own size. When a pair
    // still overlaps, the top or left cap keeps its size and the opposite one gives way: 15 and 10
    // in a width of 20 become 15 and 5.
    EdgeInsets insets(clampInset(capInsets.top, points.height), clampInset(capInsets.left, points.width),
        clampInset(capInsets.bottom, points.height), clampInset(capInsets.right, points.width));
    // Caps that overlap leave nothing to stretch; they are shrunk to meet.
    if (insets.top + insets.bottom > points.height)
        insets.bottom = points.height - insets.top;
    if (insets.left + insets.right > points.width)
        insets.right = points.width - insets.left;
    return std::shared_ptr<Image>(new Image(_buffer, _scale, insets));
}

std::shared_ptr<Image> Image::stretchableImage(int leftCapWidth, int topCapHeight) const
{
    Size points = size();
    EdgeInsets insets;
    if (leftCapWidth > 0) {
        insets.left = leftCapWidth;
        // Leaves one point between the caps: a width of 21 with a left cap of 10 gives a right cap
        // of 10. A left cap as wide as the image gives a right cap of 0.
        insets.right = std::max(0.0, points.width - leftCapWidth - 1);
    }
    if (topCapHeight > 0) {
        insets.top = topCapHeight;
        insets.bottom = std::max(0.0, points.height - topCapHeight - 1);
    }
    return resizableImage(insets);
}

Color Image::pixelAt(int x, int y) const
{
    return _buffer->pixelAt(x, y);
}

std::string Image::pngData() const
{
    return _buffer->pngData();
}

bool Image::writePNG(const std::filesystem::path& path) const
{
    return _buffer->writePNG(path);
}

} // namespace gfx
