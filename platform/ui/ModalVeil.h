#pragma once

#include <memory>

namespace ui {

class View;

// The dimmed cover an alert or an action sheet lays over the whole window while shown,
// which takes every touch outside it.
class ModalVeil {
public:
    // Over everything now in the window; it follows the window's size.
    void cover(View& window);
    void remove();

private:
    std::shared_ptr<View> _view;
};

} // namespace ui
