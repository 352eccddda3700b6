#include "platform/web/PageView.h"

#include "platform/web/PageLayout.h"

namespace web {

void PageView::setLayout(std::shared_ptr<PageLayout> layout, double scale)
{
    _layout = std::move(layout);
    _scale = scale > 0 ? scale : 1;
    setNeedsDisplay();
}

void PageView::drawRect(gfx::Context& context, const gfx::Rect& rect)
{
    if (!_layout)
        return;
    gfx::Rect visible = rect;
    if (auto scroller = superview())
        visible = visible.intersection(convertRectFromView(scroller->bounds(), scroller.get()));
    if (visible.isEmpty())
        return;
    context.saveGState();
    context.scaleCTM(_scale, _scale);
    _layout->draw(context,
        gfx::Rect(visible.origin.x / _scale, visible.origin.y / _scale, visible.size.width / _scale, visible.size.height / _scale));
    context.restoreGState();
}

} // namespace web
