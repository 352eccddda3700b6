/*
 * Registers a named layout during static initialization and loads it for each panel that make
 * creates. The layout builds the box and its buttons and stores them in the owner's outlets, after
 * which initializeView fits the box to the panel. The constructor alone does not load the layout,
 * so a panel needs make to get its buttons. Each button's last wiring is kept, so that a new one
 * can be compared with it and replace it.
 */
#include "screens/KRArticleTableCellOptionButtonsView.h"

#include "platform/graphics/Image.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Layouts.h"

#include <array>

namespace {

constexpr const char* layoutName = "KRArticleTableCellOptionButtonsView";

// A light box, 60 points high, with the four buttons side by side, each in a quarter of
// its width.
const ui::LayoutRegistration layout(layoutName, [](ui::LayoutBuilder& builder) {
    auto box = builder.add(std::make_shared<ui::View>(gfx::Rect(0, 0, 260, 60)));
    box->setBackgroundColor(gfx::Color::grey(0.97));
    // The order matters: the index ties each picture to the outlet assigned below, so the star at
    // index 3 becomes the favourite button.
    const std::array<const char*, 4> images = {
        "KestravaFacebook.png", "KestravaTwitter.png", "KestravaMail.png", "KestravaPiconStarOff.png"};
    std::array<std::shared_ptr<ui::Button>, 4> buttons;
    for (size_t i = 0; i < images.size(); ++i) {
        auto button = builder.add(ui::Button::buttonWithType(ui::ButtonType::Custom));
        button->setImage(gfx::Image::imageNamed(images[i]), ui::ControlStateNormal);
        // A quarter of 260 is 65, and a 45-point button leaves 10 on either side: the buttons
        // start at x 10, 75, 140 and 205. Vertically 7.5 + 45 + 7.5 fills the 60.
        button->setFrame(gfx::Rect(65.0 * double(i) + 10, 7.5, 45, 45));
        // Only the side margins flex, so the buttons keep their 45-point width when the box is
        // stretched.
        button->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin);
        box->addSubview(button);
        buttons[i] = button;
    }
    if (auto owner = builder.ownerAs<KRArticleTableCellOptionButtonsView>()) {
        owner->contentView = box;
        owner->facebookButton = buttons[0];
        owner->twitterButton = buttons[1];
        owner->mailButton = buttons[2];
        owner->favouriteButton = buttons[3];
    }
    return box;
});

} // namespace

KRArticleTableCellOptionButtonsView::KRArticleTableCellOptionButtonsView(const gfx::Rect& frame) : ui::View(frame) {}

std::shared_ptr<KRArticleTableCellOptionButtonsView> KRArticleTableCellOptionButtonsView::make(const gfx::Rect& frame)
{
    auto panel = std::make_shared<KRArticleTableCellOptionButtonsView>(frame);
    panel->initializeView();
    return panel;
}

void KRArticleTableCellOptionButtonsView::initializeView()
{
    ui::Layouts::load(layoutName, *this, nullptr);
    // The outlet stays null if the layout did not fill it, and then there is nothing to attach or
    // style.
    if (!contentView)
        return;
    // A panel made without a size takes the layout's, from which the buttons follow the
    // size the cell gives it.
    if (bounds().isEmpty())
        setFrame(gfx::Rect(frame().origin, contentView->bounds().size));
    addSubview(contentView);
    contentView->setFrame(bounds());
    contentView->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    auto& layer = *contentView->layer();
    layer.setBorderColor(gfx::Color::grey(0.5));
    layer.setBorderWidth(1);
    layer.setCornerRadius(10);
    layer.setShadowOpacity(1);
    layer.setShadowRadius(5);
    layer.setShadowOffset({0, 3});
}

void KRArticleTableCellOptionButtonsView::layoutSubviews()
{
    if (contentView)
        contentView->setFrame(bounds());
}

void KRArticleTableCellOptionButtonsView::setButton(const std::shared_ptr<ui::Button>& button, Wiring wiring, Wiring& old)
{
    // The callable takes no part in the comparison, as std::function objects cannot be compared;
    // target and action bytes stand for it.
    if (wiring == old)
        return;
    if (button) {
        // Removal names only the target, so it has to come before the new action is added;
        // afterwards it would also take away a new action on the same target. A first wiring has
        // no old target to remove.
        if (old.target && !old.action.empty())
            button->removeTarget(old.target, ui::ControlEventTouchUpInside);
        button->addAction(wiring.call, ui::ControlEventTouchUpInside, wiring.target);
    }
    // Moved last, since the calls above still read the wiring.
    old = std::move(wiring);
}

void KRArticleTableCellOptionButtonsView::setFavouriteEnable(bool favourite)
{
    // The layout starts with the plain star, so a favourite's panel shows the lit one only after
    // this call.
    if (favouriteButton)
        favouriteButton->setImage(
            gfx::Image::imageNamed(favourite ? "KestravaPiconStarOn.png" : "KestravaPiconStarOff.png"), ui::ControlStateNormal);
}
