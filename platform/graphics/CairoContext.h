#pragma once

#include "platform/graphics/AlphaMask.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include <memory>
#include <vector>

struct _cairo;
struct _cairo_surface;

namespace gfx {

class ImageBuffer;

// A context that draws with cairo into a bitmap of a size in points at a scale (pixels
// per point), transparent at first. Its base transform maps points to pixels.
class CairoContext final : public Context {
public:
    // Nothing for sizes that cannot be allocated.
    static std::unique_ptr<CairoContext> bitmap(Size size, double scale);
    ~CairoContext() override;
    CairoContext(const CairoContext&) = delete;
    CairoContext& operator=(const CairoContext&) = delete;

    double scale() const { return _scale; }
    Size size() const { return _size; }
    // A copy of the pixels drawn so far, at the context's scale.
    std::shared_ptr<Image> makeImage() const;
    // The pixels themselves as an image, without a copy: it shows whatever is drawn
    // later too. For handing a frame to a screen right away.
    const std::shared_ptr<Image>& liveImage() const { return _liveImage; }
    // Transparent pixels and a fresh graphics state, for drawing the next frame into
    // the same memory.
    void clear();

protected:
    void backendSave() override;
    void backendRestore() override;
    void backendFill(const Path& devicePath) override;
    void backendStroke(const Path& devicePath) override;
    void backendClip(const Path& devicePath) override;
    void backendLinearGradient(const Gradient& gradient, Point start, Point end, unsigned options) override;
    void backendRadialGradient(const Gradient& gradient, Point startCenter, double startRadius, Point endCenter,
        double endRadius, unsigned options) override;
    void backendImage(const Image& image, const Rect& sourcePixels, const Rect& destination) override;
    void backendText(const std::string& text, const Font& font, const Rect& rect, const TextStyle& style) override;
    void backendBeginTransparencyLayer(const std::optional<Rect>& bounds) override;
    void backendEndTransparencyLayer() override;
    void backendBeginShadowLayer(const Shadow& shadow, const std::optional<Rect>& bounds) override;
    void backendEndShadowLayer() override;
    void backendShadowOfPath(const Path& devicePath, const Shadow& shadow, const std::optional<Rect>& covered) override;

private:
    CairoContext(std::shared_ptr<ImageBuffer> buffer, Size size, double scale);
    void setMatrix(const AffineTransform& transform);
    bool isFlat() const;
    void paintLinearGradient(_cairo* target, const AffineTransform& deviceOffset, const Gradient& gradient, Point start,
        Point end, unsigned options) const;
    void appendPath(const Path& devicePath);
    void setSource(Color color);
    void paintShadow(const AlphaMask& mask, double originX, double originY, const Shadow& shadow,
        const AffineTransform& transform);

    std::shared_ptr<ImageBuffer> _buffer;
    std::shared_ptr<Image> _liveImage;
    _cairo* _cr;
    Size _size;
    double _scale;
    std::vector<Shadow> _shadows;
};

} // namespace gfx
