/*
 * Stores each new value before calling changed(), so the observer already reads the new state.
 * Setting an equal value notifies too, and the unnamed animation flags have no effect.
 */
#include "platform/ui/NavigationItem.h"

namespace ui {

void NavigationItem::changed()
{
    if (_changeObserver) {
        // Running a copy keeps the function alive if the observer replaces itself through
        // setChangeObserver().
        auto observer = _changeObserver;
        observer();
    }
}

void NavigationItem::setTitle(std::string title)
{
    _title = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view)
{
    _titleView = std::move(view);
    changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool)
{
    _left = std::move(item);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool)
{
    _right = std::move(item);
    changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    _back = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool)
{
    _hidesBackButton = hides;
    changed();
}

} // namespace ui
