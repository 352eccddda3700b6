/*
 * Builds a button from a background picture and a title label, then sizes itself to the title.
 * awakeFromNib loads the pictures and text once; layoutSubviews measures the text, sets the
 * button's width and chooses the picture for the current state. Until awakeFromNib has run, layout
 * leaves the button's own parts alone.
 */
#include "kit/SVBackButton.h"

#include "kit/KRBarTheme.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Text.h"

namespace {

constexpr double titleLead = 20;
constexpr double titleTrail = 12;
constexpr double titleHeight = 44;

std::shared_ptr<gfx::Image> background(const char* name)
{
    auto image = gfx::Image::imageNamed(name);
    return image ? image->resizableImage(SVBackButton::capInsets) : nullptr;
}

} // namespace

void SVBackButton::awakeFromNib()
{
    ui::Button::awakeFromNib();
    // Waking twice must not add a second label and background.
    if (_titleLabel)
        return;
    _customTitle = foundation::Bundle::main().localizedString("Back");
    _normalImage = background("SVBackButton.png");
    _pressedImage = background("SVBackButton_pressed.png");

    _backgroundImageView = std::make_shared<ui::ImageView>(_normalImage);
    addSubview(_backgroundImageView);

    _titleLabel = std::make_shared<ui::Label>(gfx::Rect());
    _titleLabel->setFont(gfx::Font("Helvetica-Bold", 12));
    _titleLabel->setBackgroundColor(gfx::Color::clear());
    _titleLabel->setTextColor(KRBarTheme::titleColor());
    _titleLabel->setTextAlignment(gfx::TextAlignment::Center);
    _titleLabel->setText(_customTitle);
    addSubview(_titleLabel);
}

void SVBackButton::layoutSubviews()
{
    ui::Button::layoutSubviews();
    if (!_titleLabel)
        return;
    double titleWidth = _customTitle.empty() ? 0 : gfx::Text::sizeWithFont(_customTitle, _titleLabel->font()).width;
    // Only a new width lays the button out again, so setting its own frame here ends.
    gfx::Rect box = frame();
    // A title 30 points wide gives a button of 30 + 20 + 12 = 62, with the label from x 20 to 50.
    // Origin and height stay as they were.
    setFrame({box.origin, {titleWidth + titleLead + titleTrail, box.height()}});
    _titleLabel->setFrame({titleLead, 0, titleWidth, titleHeight});
    _backgroundImageView->setImage(isSelected() || isHighlighted() ? _pressedImage : _normalImage);
    // Must follow setFrame, so that the bounds already have the new width.
    _backgroundImageView->setFrame(bounds());
}
