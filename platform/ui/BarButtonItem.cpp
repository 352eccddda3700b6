/*
 * Builds bar items of four kinds and answers what a bar needs to show and fire them. A bar tells
 * the kinds apart by which of system item, title, image and custom view is set. displayTitle turns
 * a system item into words, and sendAction runs the stored action when the bar's button is tapped.
 */
#include "platform/ui/BarButtonItem.h"

namespace ui {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, BarButtonItemStyle style, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->_title = std::move(title);
    item->_style = style;
    item->_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(std::shared_ptr<gfx::Image> image, BarButtonItemStyle style, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->_image = std::move(image);
    item->_style = style;
    item->_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem systemItem, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->_systemItem = systemItem;
    // Done is the only system item that starts with the Done style; the others start bordered, and
    // setStyle can change either later.
    item->_style = systemItem == BarButtonSystemItem::Done ? BarButtonItemStyle::Done : BarButtonItemStyle::Bordered;
    item->_action = std::move(action);
    return item;
}

// Takes no action: makeBarItemView hands the custom view to the bar as it is and wires no tap to
// sendAction.
std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view)
{
    auto item = std::make_shared<BarButtonItem>();
    item->_customView = std::move(view);
    return item;
}

bool BarButtonItem::isSpace() const
{
    // An empty optional equals no enumerator, so an item without a system item is never a space.
    return _systemItem == BarButtonSystemItem::FlexibleSpace || _systemItem == BarButtonSystemItem::FixedSpace;
}

std::string BarButtonItem::displayTitle() const
{
    // A system item hides any title set on the item, since _title is read only when there is none.
    if (!_systemItem)
        return _title;
    switch (*_systemItem) {
    case BarButtonSystemItem::Done: return "Done";
    case BarButtonSystemItem::Cancel: return "Cancel";
    case BarButtonSystemItem::Edit: return "Edit";
    case BarButtonSystemItem::Save: return "Save";
    case BarButtonSystemItem::Undo: return "Undo";
    case BarButtonSystemItem::Redo: return "Redo";
    // Phones draw these as glyphs; text stands in for them.
    case BarButtonSystemItem::Add: return "+";
    case BarButtonSystemItem::Action: return "Share";
    case BarButtonSystemItem::Search: return "Search";
    case BarButtonSystemItem::Refresh: return "Refresh";
    case BarButtonSystemItem::Stop: return "Stop";
    case BarButtonSystemItem::Trash: return "Trash";
    case BarButtonSystemItem::Compose: return "Compose";
    case BarButtonSystemItem::Reply: return "Reply";
    case BarButtonSystemItem::Organize: return "Organize";
    case BarButtonSystemItem::Bookmarks: return "Bookmarks";
    case BarButtonSystemItem::Camera: return "Camera";
    case BarButtonSystemItem::Play: return "Play";
    case BarButtonSystemItem::Pause: return "Pause";
    case BarButtonSystemItem::Rewind: return "Rewind";
    case BarButtonSystemItem::FastForward: return "Forward";
    case BarButtonSystemItem::FlexibleSpace:
    case BarButtonSystemItem::FixedSpace:
    case BarButtonSystemItem::PageCurl:
        return "";
    }
    return "";
}

void BarButtonItem::sendAction()
{
    if (!_enabled || !_action)
        return;
    // The action may drop the item's last owner (a bar that replaces its items).
    auto keep = weak_from_this().lock();
    // Calls a copy, since the action may replace itself through setAction and would otherwise
    // destroy the function object while it runs.
    auto action = _action;
    action(*this);
}

} // namespace ui
