/*
 * Adds a translucent cover as large as the window, stretching with it, and takes it off again.
 * Removing when nothing is shown does nothing.
 */
#include "platform/ui/ModalVeil.h"

#include "platform/ui/View.h"

namespace ui {

void ModalVeil::cover(View& window)
{
    _view = std::make_shared<View>(window.bounds());
    _view->setBackgroundColor(gfx::Color::grey(0, 0.4));
    _view->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    window.addSubview(_view);
}

void ModalVeil::remove()
{
    if (!_view)
        return;
    _view->removeFromSuperview();
    _view.reset();
}

} // namespace ui
