#pragma once

namespace ui {

// Anything a layout builder makes: once the whole layout stands (outlets filled, actions
// and delegates connected), each such object is told so, in the order it was made.
class LayoutObject {
public:
    virtual ~LayoutObject() = default;
    virtual void awakeFromNib() {}
};

} // namespace ui
