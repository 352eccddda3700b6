/*
 * Joins a bar button item to a select view: the view shows the title and receives the taps, and
 * the item sends the action.
 */
#include "kit/KRBarSelectItem.h"

#include "platform/ui/ControlEvents.h"

std::shared_ptr<KRBarSelectItem> KRBarSelectItem::init()
{
    auto item = std::make_shared<KRBarSelectItem>();
    item->initViews();
    return item;
}

void KRBarSelectItem::awakeFromNib()
{
    ui::BarButtonItem::awakeFromNib();
    initViews();
}

void KRBarSelectItem::initViews()
{
    // Registering the target needs a shared pointer to this item, so set-up does nothing until a
    // shared_ptr owns it; init therefore constructs first and calls initViews afterwards.
    auto self = std::static_pointer_cast<KRBarSelectItem>(weak_from_this().lock());
    if (_selectView || !self)
        return;
    _selectView = KRSelectView::initWithFrame({0, 0, 200, 35});
    _selectView->addTarget(self, &KRBarSelectItem::tapped, ui::ControlEventTouchUpInside);
    // A bar shows the item as its select button.
    setCustomView(_selectView);
}

void KRBarSelectItem::setTitle(const std::string& title)
{
    ui::BarButtonItem::setTitle(title);
    if (_selectView)
        _selectView->setTitle(title);
}

void KRBarSelectItem::tapped()
{
    sendAction();
}
