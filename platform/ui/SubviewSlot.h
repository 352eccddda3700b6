#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace ui {

// Replaces the view a view keeps in one of its slots (a background view, a header):
// the old one leaves its superview. False when the view is already the one there.
inline bool replaceSubviewInSlot(std::shared_ptr<View>& slot, std::shared_ptr<View> view)
{
    if (view == slot)
        return false;
    if (slot)
        slot->removeFromSuperview();
    slot = std::move(view);
    return true;
}

} // namespace ui
