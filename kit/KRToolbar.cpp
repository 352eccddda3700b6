/*
 * Fills over the standard drawing, so the base class must draw first.
 */
#include "kit/KRToolbar.h"

void KRToolbar::drawRect(gfx::Context& context, const gfx::Rect& rect)
{
    ui::Toolbar::drawRect(context, rect);
    if (!tintColor())
        return;
    context.setFillColor(*tintColor());
    context.fillRect(rect);
}
