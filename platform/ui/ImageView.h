#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace ui {

// A view that shows an image (or, while highlighted, its highlighted image), placed by
// its content mode. Takes no touches unless told to.
class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const gfx::Rect& frame);
    // Sized to the image.
    explicit ImageView(std::shared_ptr<gfx::Image> image);

    const std::shared_ptr<gfx::Image>& image() const { return _image; }
    void setImage(std::shared_ptr<gfx::Image> image);
    const std::shared_ptr<gfx::Image>& highlightedImage() const { return _highlightedImage; }
    void setHighlightedImage(std::shared_ptr<gfx::Image> image);
    bool isHighlighted() const { return _highlighted; }
    void setHighlighted(bool highlighted);

    gfx::Size sizeThatFits(gfx::Size size) const override;

private:
    void showCurrentImage();

    std::shared_ptr<gfx::Image> _image;
    std::shared_ptr<gfx::Image> _highlightedImage;
    bool _highlighted = false;
};

} // namespace ui
