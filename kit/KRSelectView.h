#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// A drop-down style button: its own centred title between a stretchable background and
// a small arrow at the right, in the theme's bar font colour (the article list's category
// drop-down). Pushed while highlighted or selected, and while turned active. Made in code
// with initWithFrame, or by a layout, which sets it up when it awakes. Main thread only.
class KRSelectView : public ui::Button {
public:
    static std::shared_ptr<KRSelectView> initWithFrame(const gfx::Rect& frame);
    using ui::Button::Button;

    void awakeFromNib() override;
    // Builds the arrow and the title and gives the button its backgrounds; once only.
    void initializeView();

    // The view's own title label, not the button's title.
    using ui::Button::setTitle;
    void setTitle(const std::string& title);
    // Moves the view, keeping its size.
    void setOrigin(gfx::Point origin);

    // Turning an inactive view active shows the pushed background; every other call,
    // also a second YES, shows the normal one. The title dims at the next layout.
    void setActive(bool active);
    bool active() const { return _active; }

    void layoutSubviews() override;
    // Places the title and the arrow in the current bounds and styles the title.
    void setupViews();

    const std::shared_ptr<ui::Label>& titleLabel() const { return _titleLabel; }
    const std::shared_ptr<ui::ImageView>& arrowView() const { return _arrowView; }

private:
    std::shared_ptr<ui::Label> _titleLabel;
    std::shared_ptr<ui::ImageView> _arrowView;
    bool _active = false;
};
