/*
 * Keeps a normal and a highlighted image and puts the one that applies into the layer's contents.
 * The setters all end in showCurrentImage, so the order of calls does not matter.
 */
#include "platform/ui/ImageView.h"

namespace ui {

ImageView::ImageView() : ImageView(gfx::Rect()) {}

ImageView::ImageView(const gfx::Rect& frame) : View(frame)
{
    setUserInteractionEnabled(false);
}

ImageView::ImageView(std::shared_ptr<gfx::Image> image)
    : ImageView(image ? gfx::Rect(gfx::Point(), image->size()) : gfx::Rect())
{
    setImage(std::move(image));
}

void ImageView::showCurrentImage()
{
    // Highlighted without a highlighted image, the view goes on showing the normal one.
    layer()->setContents(_highlighted && _highlightedImage ? _highlightedImage : _image);
}

void ImageView::setImage(std::shared_ptr<gfx::Image> image)
{
    _image = std::move(image);
    showCurrentImage();
}

void ImageView::setHighlightedImage(std::shared_ptr<gfx::Image> image)
{
    _highlightedImage = std::move(image);
    showCurrentImage();
}

void ImageView::setHighlighted(bool highlighted)
{
    _highlighted = highlighted;
    showCurrentImage();
}

gfx::Size ImageView::sizeThatFits(gfx::Size) const
{
    // Follows the normal image even while highlighted, and ignores the size offered.
    return _image ? _image->size() : gfx::Size();
}

} // namespace ui
