/*
 * Assembles the top bar while a screen's layout is being built, passing the toolbar and title
 * label through the layout builder and giving the caller's actions to the bar items. The caller
 * gets both views back and must add the toolbar to its own view.
 */
#include "comments/SVCommentsBar.h"

#include "kit/KRBarTheme.h"
#include "kit/KRToolbar.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layouts.h"

SVCommentsBar SVCommentsBar::make(ui::LayoutBuilder& layout, double width, ui::BarButtonItem::Action close,
    std::optional<ui::BarButtonItem::Action> reload)
{
    const auto& bundle = foundation::Bundle::main();
    SVCommentsBar bar;
    bar.toolbar = layout.add(std::make_shared<KRToolbar>(gfx::Rect(0, 0, width, ui::Toolbar::height)));
    bar.toolbar->setBarStyle(ui::BarStyle::Black);
    bar.toolbar->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);

    // Narrower than the bar by 160 to leave room for the items beside it: 160 points at a width of
    // 320.
    bar.title = layout.add(std::make_shared<ui::Label>(gfx::Rect(0, 0, width - 160, ui::Toolbar::height)));
    bar.title->setBackgroundColor(std::nullopt);
    bar.title->setTextColor(KRBarTheme::titleColor());
    bar.title->setFont(gfx::Font::boldSystemFont(17));
    bar.title->setTextAlignment(gfx::TextAlignment::Center);
    bar.title->setLineBreakMode(gfx::LineBreakMode::TruncateTail);

    const auto space = [] { return ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::FlexibleSpace); };
    // The flexible spaces on both sides of the title share the free width and so push it towards
    // the middle.
    std::vector<std::shared_ptr<ui::BarButtonItem>> items {
        ui::BarButtonItem::withTitle(bundle.localizedString("Close"), ui::BarButtonItemStyle::Bordered, std::move(close)),
        space(), ui::BarButtonItem::withCustomView(bar.title), space()};
    if (reload)
        items.push_back(ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Refresh, std::move(*reload)));
    bar.toolbar->setItems(std::move(items));
    return bar;
}
