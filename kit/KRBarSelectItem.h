#pragma once

#include "kit/KRSelectView.h"
#include "platform/ui/BarButtonItem.h"

#include <memory>
#include <string>

// A bar button item shown as a select button of 200 x 35 (its custom view), whose tap
// performs the item's own action with the item as the sender. Made in code with init or
// by a layout, which sets it up when it awakes. Main thread only.
class KRBarSelectItem : public ui::BarButtonItem {
public:
    static std::shared_ptr<KRBarSelectItem> init();

    void awakeFromNib() override;
    // Makes the select view and has its taps call `tapped`; once only.
    void initViews();

    // The item's title, and the same text on the select view.
    void setTitle(const std::string& title);
    // Performs the item's action, when it has one.
    void tapped();

    const std::shared_ptr<KRSelectView>& selectView() const { return _selectView; }

private:
    std::shared_ptr<KRSelectView> _selectView;
};
