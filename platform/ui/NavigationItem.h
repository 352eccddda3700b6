#pragma once

#include "platform/ui/BarButtonItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class View;

// What a navigation bar shows while a view controller is on top: its title (or a title
// view), the buttons on either side and the back button that the next controller shows.
class NavigationItem {
public:
    explicit NavigationItem(std::string title = {}) : _title(std::move(title)) {}

    const std::string& title() const { return _title; }
    void setTitle(std::string title);
    const std::shared_ptr<View>& titleView() const { return _titleView; }
    void setTitleView(std::shared_ptr<View> view);

    const std::shared_ptr<BarButtonItem>& leftBarButtonItem() const { return _left; }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const std::shared_ptr<BarButtonItem>& rightBarButtonItem() const { return _right; }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    // Shown by the bar while the next item is on top; without one the bar makes a button
    // with this item's title.
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return _back; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return _hidesBackButton; }
    void setHidesBackButton(bool hides, bool animated = false);

    // The bar that shows the item hears of every change.
    void setChangeObserver(std::function<void()> observer) { _changeObserver = std::move(observer); }

private:
    std::string _title;
    std::shared_ptr<View> _titleView;
    std::shared_ptr<BarButtonItem> _left;
    std::shared_ptr<BarButtonItem> _right;
    std::shared_ptr<BarButtonItem> _back;
    bool _hidesBackButton = false;
    std::function<void()> _changeObserver;

    void changed();
};

} // namespace ui
