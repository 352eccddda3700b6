/*
 * Paints the keyboard panel from its bounds alone: a grey ground, then four equal rows of rounded
 * caps, each row centred.
 */
#include "platform/ui/KeyboardView.h"

namespace ui {

void KeyboardView::drawRect(gfx::Context& context, const gfx::Rect&)
{
    gfx::Rect box = bounds();
    context.setFillColor(gfx::Color(0.56, 0.58, 0.63));
    context.fillRect(box);
    // Four rows of keys: ten, nine, seven and the space bar.
    const int keysInRow[] = {10, 9, 7, 1};
    double rowHeight = box.height() / 4;
    context.setFillColor(gfx::Color::grey(0.97));
    for (int row = 0; row < 4; ++row) {
        int keys = keysInRow[row];
        // Letter keys share one width, so shorter rows are indented: at 320 wide a key takes 32,
        // and nine of them start at 16.
        double keyWidth = row == 3 ? box.width() / 2 : box.width() / 10;
        double start = box.midX() - keys * keyWidth / 2;
        for (int key = 0; key < keys; ++key) {
            gfx::Rect cap{start + key * keyWidth + 3, box.minY() + row * rowHeight + 5, keyWidth - 6, rowHeight - 10};
            context.beginPath();
            context.addRoundedRect(cap, 4);
            context.fillPath();
        }
    }
}

} // namespace ui
