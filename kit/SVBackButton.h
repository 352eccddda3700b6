#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// A back button for a bar: the localized word "Back" in the theme's bar font colour on a
// background with an arrow-shaped left end, as wide as its title needs (20 points before
// it, 12 after it); the pressed background while highlighted or selected. Made by
// layouts, which set it up when it awakes. Main thread only.
class SVBackButton : public ui::Button {
public:
    using ui::Button::Button;

    // The arrow's 20 points and the 5-point rounded right end keep their shape; only the
    // middle stretches, and only across: the pictures have the bar's height.
    static constexpr gfx::EdgeInsets capInsets{0, 20, 0, 5};

    void awakeFromNib() override;
    void layoutSubviews() override;

    const std::string& customTitle() const { return _customTitle; }
    const std::shared_ptr<ui::ImageView>& backgroundImageView() const { return _backgroundImageView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return _titleLabel; }
    const std::shared_ptr<gfx::Image>& normalImage() const { return _normalImage; }
    const std::shared_ptr<gfx::Image>& pressedImage() const { return _pressedImage; }

private:
    std::shared_ptr<ui::ImageView> _backgroundImageView;
    std::shared_ptr<gfx::Image> _normalImage;
    std::shared_ptr<gfx::Image> _pressedImage;
    std::shared_ptr<ui::Label> _titleLabel;
    std::string _customTitle;
};
