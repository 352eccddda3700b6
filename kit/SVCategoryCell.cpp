/*
 * Styles a table row once, in the constructor, by device kind, and draws two thin lines at its
 * bottom edge. The colours, font and background differ between pad and phone, but the lines are
 * drawn the same on both, over whatever the base cell draws.
 */
#include "kit/SVCategoryCell.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

constexpr gfx::Color slate(0.18, 0.21, 0.23, 1.0);
constexpr gfx::Color lightText(0.8, 0.85, 0.9, 1.0);
constexpr gfx::Color darkLine(0.09, 0.1, 0.11, 1.0);

} // namespace

SVCategoryCell::SVCategoryCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    // The lines follow the cell's size.
    setContentMode(ui::ContentMode::Redraw);
    auto label = textLabel();
    if (foundation::DeviceProfile::current().isPad()) {
        setBackgroundColor(slate);
        label->setTextColor(lightText);
        // The shadow has the row's own colour and falls one point to the left of the text.
        label->setShadowColor(slate);
        label->setShadowOffset({-1, 0});
        label->setFont(gfx::Font("Helvetica", 20));
    } else {
        setBackgroundView(std::make_shared<ui::ImageView>(gfx::Image::imageNamed("grayCellBackground.png")));
        setBackgroundColor(gfx::Color::clear());
        label->setTextColor(gfx::Color::grey(0.2, 1.0));
        label->setFont(gfx::Font("Helvetica-Bold", 20));
    }
}

void SVCategoryCell::drawRect(gfx::Context& context, const gfx::Rect& rect)
{
    TableViewCell::drawRect(context, rect);
    // The cell's own size, not the part being redrawn, places the lines.
    gfx::Rect box = bounds();
    double width = box.width();
    double height = box.height();
    // Saved and restored so that the line width and stroke colour do not leak into later drawing.
    context.saveGState();
    context.setLineWidth(0.5);
    context.setStrokeColor(darkLine);
    // In a row 44 points high the dark line runs at y 43 and the light one at y 44, on the bottom
    // edge; together they look engraved.
    context.strokeLineSegments({{0, height - 1}, {width, height - 1}});
    context.setStrokeColor(lightText);
    context.strokeLineSegments({{0, height}, {width, height}});
    context.restoreGState();
}
