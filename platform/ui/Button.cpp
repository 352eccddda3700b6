/*
 * Keeps a button's looks per control state and lays out, measures and draws them. State-dependent
 * setters write to maps keyed by state, and lookup reads them back with the normal state as
 * fallback. The setters here end in changed(), which asks for new layout and drawing.
 * layoutContent alone positions the image and the title, so drawRect, titleRect and imageRect
 * agree; sizeThatFits adds up the same measured sizes without it.
 */
#include "platform/ui/Button.h"

#include "platform/graphics/Text.h"

#include <algorithm>

namespace ui {

namespace {

constexpr gfx::Color roundedRectTitleColor{0.196, 0.310, 0.522};

// An empty value removes the state's entry rather than storing emptiness, so a later lookup falls
// back to the normal state.
template <typename T>
void store(std::map<unsigned, T>& values, std::optional<T> value, unsigned state)
{
    if (value)
        values[state] = std::move(*value);
    else
        values.erase(state);
}

} // namespace

std::shared_ptr<Button> Button::buttonWithType(ButtonType type)
{
    auto button = std::make_shared<Button>();
    button->_type = type;
    if (type == ButtonType::RoundedRect) {
        button->_titleColors[ControlStateNormal] = roundedRectTitleColor;
        // Stands out on the blue fill that drawRect uses for this type while highlighted; without
        // it the normal title colour would stay in force.
        button->_titleColors[ControlStateHighlighted] = gfx::Color::white();
    } else if (type != ButtonType::Custom) {
        button->setFrame({0, 0, 22, 22});
    }
    return button;
}

// Tries the exact state, then the normal one, and gives nothing if both are missing. With "Go" for
// normal and "Stop" for selected only, the disabled state gives "Go".
template <typename T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& values, unsigned state)
{
    auto found = values.find(state);
    if (found == values.end())
        found = values.find(ControlStateNormal);
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

void Button::changed()
{
    setNeedsLayout();
    setNeedsDisplay();
}

void Button::setTitle(std::optional<std::string> title, unsigned state)
{
    store(_titles, std::move(title), state);
    changed();
}

std::optional<std::string> Button::titleForState(unsigned state) const
{
    return lookup(_titles, state);
}

void Button::setTitleColor(std::optional<gfx::Color> color, unsigned state)
{
    store(_titleColors, color, state);
    changed();
}

gfx::Color Button::titleColorForState(unsigned state) const
{
    return lookup(_titleColors, state).value_or(gfx::Color::white());
}

void Button::setTitleShadowColor(std::optional<gfx::Color> color, unsigned state)
{
    store(_titleShadowColors, color, state);
    changed();
}

std::optional<gfx::Color> Button::titleShadowColorForState(unsigned state) const
{
    return lookup(_titleShadowColors, state);
}

void Button::setTitleShadowOffset(gfx::Size offset)
{
    _titleShadowOffset = offset;
    changed();
}

void Button::setTitleFont(gfx::Font font)
{
    _font = std::move(font);
    changed();
}

void Button::setImage(std::shared_ptr<gfx::Image> image, unsigned state)
{
    // A null image becomes an empty optional, so that store erases the entry; a stored null would
    // be found by lookup and hide the normal image.
    store(_images, image ? std::optional(std::move(image)) : std::nullopt, state);
    changed();
}

std::shared_ptr<gfx::Image> Button::imageForState(unsigned state) const
{
    return lookup(_images, state).value_or(nullptr);
}

void Button::setBackgroundImage(std::shared_ptr<gfx::Image> image, unsigned state)
{
    store(_backgroundImages, image ? std::optional(std::move(image)) : std::nullopt, state);
    changed();
}

std::shared_ptr<gfx::Image> Button::backgroundImageForState(unsigned state) const
{
    return lookup(_backgroundImages, state).value_or(nullptr);
}

void Button::setContentEdgeInsets(gfx::EdgeInsets insets)
{
    _contentEdgeInsets = insets;
    changed();
}

void Button::setTitleEdgeInsets(gfx::EdgeInsets insets)
{
    _titleEdgeInsets = insets;
    changed();
}

void Button::setImageEdgeInsets(gfx::EdgeInsets insets)
{
    _imageEdgeInsets = insets;
    changed();
}

gfx::Size Button::titleSize() const
{
    std::string title = currentTitle();
    return title.empty() ? gfx::Size() : gfx::Text::sizeWithFont(title, _font);
}

gfx::Size Button::imageSize() const
{
    auto image = currentImage();
    return image ? image->size() : gfx::Size();
}

// Places the image and the title side by side as one block inside the content insets. In a content
// box from 0 to 100 with an image 20 wide and a title 40 wide, centring starts the block at 50 -
// 30 = 20: image from 20 to 40, title from 40 to 80. Aligned right, it starts at 40.
void Button::layoutContent(gfx::Rect& title, gfx::Rect& image) const
{
    gfx::Rect content = _contentEdgeInsets.insetRect(bounds());
    gfx::Size titleSize = this->titleSize();
    gfx::Size imageSize = this->imageSize();
    double width = titleSize.width + imageSize.width;

    double x = content.minX();
    switch (contentHorizontalAlignment()) {
    case ControlContentHorizontalAlignment::Center:
        x = content.midX() - width / 2;
        break;
    case ControlContentHorizontalAlignment::Right:
        x = content.maxX() - width;
        break;
    case ControlContentHorizontalAlignment::Left:
    case ControlContentHorizontalAlignment::Fill:
        break;
    }
    auto top = [&](double itemHeight) {
        switch (contentVerticalAlignment()) {
        case ControlContentVerticalAlignment::Top:
            return content.minY();
        case ControlContentVerticalAlignment::Bottom:
            return content.maxY() - itemHeight;
        case ControlContentVerticalAlignment::Fill:
            return content.minY();
        case ControlContentVerticalAlignment::Center:
            break;
        }
        return content.midY() - itemHeight / 2;
    };
    // Vertical fill stretches the image to the content's height; the title keeps its own height at
    // the top.
    double imageHeight = contentVerticalAlignment() == ControlContentVerticalAlignment::Fill ? content.height() : imageSize.height;
    // These insets apply after the block is placed, so an image inset changes the image's box and
    // leaves the title alone.
    image = _imageEdgeInsets.insetRect({x, top(imageHeight), imageSize.width, imageHeight});
    // Horizontal fill gives the title what the image leaves: 100 - 0 - 20 = 80 in the box above.
    // The floor of 0 prevents a negative width when the image is wider than the content.
    double titleWidth = contentHorizontalAlignment() == ControlContentHorizontalAlignment::Fill
        ? std::max(0.0, content.maxX() - x - imageSize.width)
        : titleSize.width;
    title = _titleEdgeInsets.insetRect({x + imageSize.width, top(titleSize.height), titleWidth, titleSize.height});
}

gfx::Rect Button::titleRect() const
{
    gfx::Rect title;
    gfx::Rect image;
    layoutContent(title, image);
    return title;
}

gfx::Rect Button::imageRect() const
{
    gfx::Rect title;
    gfx::Rect image;
    layoutContent(title, image);
    return image;
}

// Ignores the offered size. The background image sets a minimum before the content insets are
// added: content 40 wide, a background 50 wide and insets of 8 on both sides give 66. Title and
// image insets don't count.
gfx::Size Button::sizeThatFits(gfx::Size) const
{
    gfx::Size titleSize = this->titleSize();
    gfx::Size imageSize = this->imageSize();
    gfx::Size size(titleSize.width + imageSize.width, std::max(titleSize.height, imageSize.height));
    if (auto background = currentBackgroundImage()) {
        size.width = std::max(size.width, background->size().width);
        size.height = std::max(size.height, background->size().height);
    }
    return {size.width + _contentEdgeInsets.left + _contentEdgeInsets.right,
        size.height + _contentEdgeInsets.top + _contentEdgeInsets.bottom};
}

// Paints from back to front, so the order matters: rounded face, background image, image, title,
// then the touch glow over them.
void Button::drawRect(gfx::Context& context, const gfx::Rect&)
{
    gfx::Rect box = bounds();
    if (_type == ButtonType::RoundedRect) {
        context.setFillColor(isHighlighted() ? gfx::Color(0.02, 0.55, 0.96) : gfx::Color::white());
        context.setStrokeColor(gfx::Color::grey(0.6));
        context.setLineWidth(1);
        context.beginPath();
        // Half a unit in, so that the line of width 1, centred on the path, stays inside the
        // bounds.
        context.addRoundedRect(box.insetBy(0.5, 0.5), 9);
        context.fillPath();
        context.beginPath();
        context.addRoundedRect(box.insetBy(0.5, 0.5), 9);
        context.strokePath();
    }
    if (auto background = currentBackgroundImage())
        context.drawImage(*background, box);

    gfx::Rect titleBox;
    gfx::Rect imageBox;
    layoutContent(titleBox, imageBox);
    if (auto image = currentImage()) {
        context.drawImage(*image, imageBox);
        // Without an image of its own for the pressed state, the image darkens.
        if (isHighlighted() && _adjustsImageWhenHighlighted && !_images.contains(ControlStateHighlighted)) {
            context.setFillColor(gfx::Color::grey(0, 0.3));
            context.fillRect(imageBox);
        }
    }
    std::string title = currentTitle();
    if (!title.empty()) {
        gfx::TextStyle style;
        style.color = currentTitleColor();
        style.alignment = gfx::TextAlignment::Center;
        style.numberOfLines = 1;
        style.lineBreakMode = gfx::LineBreakMode::TruncateMiddle;
        style.shadowColor = titleShadowColorForState(state());
        style.shadowOffset = _titleShadowOffset;
        context.drawText(title, _font, titleBox, style);
    }
    if (isHighlighted() && _showsTouchWhenHighlighted) {
        context.setFillColor(gfx::Color::white().withAlpha(0.4));
        // A circle 40 across around the middle, whatever the button's size.
        context.fillEllipseInRect({box.midX() - 20, box.midY() - 20, 40, 40});
    }
}

} // namespace ui
