#pragma once

#include "platform/ui/PopoverPlacement.h"
#include "platform/ui/View.h"

#include <memory>

namespace ui {

// The system popover's panel: a dark rounded frame with an arrow on one side that points
// at the anchor, holding the content in a rounded, clipped well. Main thread only.
class PopoverPanel : public View {
public:
    static std::shared_ptr<PopoverPanel> make();
    PopoverPanel();

    const PopoverPlacement& placement() const { return _placement; }
    // Takes the placement's frame, arrow and content size.
    void setPlacement(const PopoverPlacement& placement);
    // The content controller's view, which fills the well.
    void setContentView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& well() const { return _well; }

    // The frame's outline, arrow included, in the panel's coordinates.
    gfx::Path outline() const;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    PopoverPlacement _placement;
    std::shared_ptr<View> _well = std::make_shared<View>();
};

} // namespace ui
