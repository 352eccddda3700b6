/*
 * Builds the view tree of a social sheet: a backdrop, a card on it, and in the card a navigation
 * bar above an empty content view. make() settles the card's frame first, since the bar and the
 * content take their sizes from it, and returns the pieces for the caller to fill.
 */
#include "platform/social/SheetCard.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace social {

namespace {

constexpr double cardMargin = 8;
constexpr double widestCard = 480;

// Wraps the callback so that a button whose action was left empty does nothing; calling an empty
// std::function would throw.
std::shared_ptr<ui::BarButtonItem> barItem(const std::string& title, ui::BarButtonItemStyle style, std::function<void()> action)
{
    return ui::BarButtonItem::withTitle(title, style, [action = std::move(action)](ui::BarButtonItem&) {
        if (action)
            action();
    });
}

} // namespace

SheetCard SheetCard::make(const gfx::Rect& bounds, double cardHeight, const std::string& title, Buttons buttons)
{
    SheetCard sheet;
    sheet.view = std::make_shared<ui::View>(bounds);
    sheet.view->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);

    gfx::Rect cardFrame = bounds;
    bool fills = cardHeight <= 0;
    if (fills) {
        sheet.view->setBackgroundColor(gfx::Color::white());
    } else {
        sheet.view->setBackgroundColor(gfx::Color(0.15, 0.17, 0.2, 1));
        // Leaves a margin of 8 on either side until the card is at its widest: bounds 320 wide
        // give 304 at x = 8, bounds 1024 wide give 480 at x = 272.
        double width = std::min(bounds.width() - 2 * cardMargin, widestCard);
        // The screen already starts below the status bar.
        cardFrame = gfx::Rect((bounds.width() - width) / 2, 2 * cardMargin, width, cardHeight);
    }
    auto card = std::make_shared<ui::View>(cardFrame);
    card->setBackgroundColor(gfx::Color::white());
    // Clipping cuts the bar's square corners to the card's rounded ones.
    card->setClipsToBounds(true);
    if (!fills) {
        // Flexible side margins around a fixed width keep the card centred when the backdrop is
        // resized.
        card->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin);
        card->layer()->setCornerRadius(8);
    } else {
        card->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    }
    sheet.view->addSubview(card);

    sheet.bar = std::make_shared<ui::NavigationBar>(gfx::Rect(0, 0, cardFrame.width(), barHeight));
    sheet.bar->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    auto item = std::make_shared<ui::NavigationItem>(title);
    item->setLeftBarButtonItem(barItem("Cancel", ui::BarButtonItemStyle::Bordered, std::move(buttons.cancel)));
    if (!buttons.confirmTitle.empty())
        item->setRightBarButtonItem(barItem(buttons.confirmTitle, ui::BarButtonItemStyle::Done, std::move(buttons.confirm)));
    sheet.bar->setItems({ item });
    card->addSubview(sheet.bar);

    // cardHeight includes the bar: 200 leaves 156 for the content, so a given height has to exceed
    // barHeight.
    sheet.content = std::make_shared<ui::View>(gfx::Rect(0, barHeight, cardFrame.width(), cardFrame.height() - barHeight));
    sheet.content->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    card->addSubview(sheet.content);
    return sheet;
}

} // namespace social
