#pragma once

namespace ui {

// What a screen shown in a popover needs of the popover: to close it. Both the system
// popover and the interface kit's own popover answer it, so a screen can close either
// without knowing which one shows it. Main thread only.
class DismissiblePopover {
public:
    virtual ~DismissiblePopover() = default;
    // Closes the popover when it is shown; one not shown, or already closing, is left as
    // it is.
    virtual void dismissPopoverAnimated(bool animated) = 0;
};

} // namespace ui
