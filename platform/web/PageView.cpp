/*
 * Draws a laid-out page at a scale, with a caret over it while a field is being edited. setLayout
 * and setCaretField store what to show and ask for a redraw; drawRect later reads that state. The
 * layout works in page coordinates and this view in scaled ones, so each crossing multiplies or
 * divides by the scale.
 */
#include "platform/web/PageView.h"

#include "platform/web/PageLayout.h"

namespace web {

namespace {

// The blue of a phone's text caret.
constexpr gfx::Color caretColor(0.26, 0.42, 0.95);

} // namespace

void PageView::setLayout(std::shared_ptr<PageLayout> layout, double scale)
{
    _layout = std::move(layout);
    // Keeps the scale above zero, because drawRect divides by it.
    _scale = scale > 0 ? scale : 1;
    setNeedsDisplay();
}

void PageView::setCaretField(std::optional<size_t> field)
{
    if (field == _caretField)
        return;
    _caretField = field;
    setNeedsDisplay();
}

std::optional<gfx::Rect> PageView::caretRect() const
{
    if (!_layout || !_caretField)
        return std::nullopt;
    const auto caret = _layout->textFieldCaretRect(*_caretField);
    if (!caret)
        return std::nullopt;
    // Position and height scale while the width does not: a page caret at 100, 40 with height 16
    // gives, at scale 0.5, a box at 49, 20 that is 2 wide and 8 high.
    return gfx::Rect(caret->origin.x * _scale - caretWidth / 2, caret->origin.y * _scale, caretWidth, caret->size.height * _scale);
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
    // The clip goes back to page units: at scale 0.5, 320 visible points are 640 page pixels.
    _layout->draw(context,
        gfx::Rect(visible.origin.x / _scale, visible.origin.y / _scale, visible.size.width / _scale, visible.size.height / _scale));
    context.restoreGState();
    // Drawn after the state is restored, since caretRect has already applied the scale.
    if (const auto caret = caretRect(); caret && caret->intersects(visible)) {
        context.setFillColor(caretColor);
        context.fillRect(*caret);
    }
}

} // namespace web
