#include "kit/ZNTouchView.h"

#include "platform/foundation/Log.h"

ZNTouchView::~ZNTouchView()
{
    foundation::log("ZNTouchView dealloc");
}

std::shared_ptr<ui::View> ZNTouchView::hitTest(gfx::Point point, const ui::Event* event)
{
    auto hit = View::hitTest(point, event);
    if (!event)
        return hit;
    // Copied first: the block may close the popover and with it this view's owner.
    auto block = hit.get() == this ? _outsideBlock : _insideBlock;
    if (block)
        block();
    return hit;
}
