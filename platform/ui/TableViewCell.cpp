/*
 * Builds and paints one table row: it stacks the row's own views, shows or fades the selection,
 * and draws a rounded segment for a grouped table. Setters store their value, make a view where
 * one is missing, and leave frames to layoutSubviews, which sizes the content view before the
 * labels in it. Selection and highlight changes meet in showSelection, which reads both stored
 * flags and updates background, labels, image and chevron. Views wait in their members until
 * arrangeSubviews can add them, once a shared_ptr holds the cell.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/graphics/Gradient.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SubviewSlot.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double deselectionDuration = 0.3;
constexpr double groupCornerRadius = 8;

// The highlight of a selected row: a gradient of the selection style's colour.
class SelectionBackgroundView final : public View {
public:
    explicit SelectionBackgroundView(TableViewCellSelectionStyle style) : _style(style) {}

    void drawRect(gfx::Context& context, const gfx::Rect&) override
    {
        gfx::Rect box = bounds();
        gfx::Gradient gradient;
        // Each style but Gray gets the blue pair. None does not come this far, because
        // showSelection makes no background for it.
        if (_style == TableViewCellSelectionStyle::Gray)
            gradient.colors = {gfx::Color::grey(0.75), gfx::Color::grey(0.6)};
        else
            gradient.colors = {gfx::Color(0.02, 0.55, 0.96), gfx::Color(0.0, 0.36, 0.88)};
        gradient.locations = {0, 1};
        context.drawLinearGradient(gradient, {box.minX(), box.minY()}, {box.minX(), box.maxY()});
    }

private:
    TableViewCellSelectionStyle _style;
};

// The grey chevron at the right end of a row that leads somewhere; white on a highlighted
// row.
class DisclosureIndicatorView final : public View {
public:
    DisclosureIndicatorView()
    {
        setBackgroundColor(std::nullopt);
        setUserInteractionEnabled(false);
        // The chevron is placed from the centre of the bounds, so a new size needs a fresh drawing
        // rather than a stretched one.
        setContentMode(ContentMode::Redraw);
    }

    void setHighlighted(bool highlighted)
    {
        if (highlighted == _highlighted)
            return;
        _highlighted = highlighted;
        setNeedsDisplay();
    }

    void drawRect(gfx::Context& context, const gfx::Rect&) override
    {
        gfx::Point middle = bounds().center();
        context.saveGState();
        context.setStrokeColor(_highlighted ? gfx::Color::white() : gfx::Color::grey(0.5));
        context.setLineWidth(3);
        context.setLineCap(gfx::LineCap::Square);
        context.setLineJoin(gfx::LineJoin::Miter);
        context.beginPath();
        context.moveTo({middle.x - 3, middle.y - 5});
        context.lineTo({middle.x + 2, middle.y});
        context.lineTo({middle.x - 3, middle.y + 5});
        context.strokePath();
        context.restoreGState();
    }

private:
    bool _highlighted = false;
};

// The clear background lets the row's highlight show through, and the white highlighted colour
// takes effect when showSelection marks the label as highlighted.
std::shared_ptr<Label> makeLabel(gfx::Font font, gfx::Color color)
{
    auto label = std::make_shared<Label>();
    label->setFont(std::move(font));
    label->setTextColor(color);
    label->setHighlightedTextColor(gfx::Color::white());
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

} // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(gfx::Rect(0, 0, 320, 44))
    , _style(style)
    , _reuseIdentifier(std::move(reuseIdentifier))
    , _contentView(std::make_shared<View>(gfx::Rect(0, 0, 320, 44)))
{
    setBackgroundColor(gfx::Color::white());
    // No fill here, since the content view lies in front of both background views and would cover
    // them.
    _contentView->setBackgroundColor(std::nullopt);
}

std::shared_ptr<Label> TableViewCell::textLabel()
{
    if (!_textLabel) {
        bool subtitle = _style == TableViewCellStyle::Subtitle;
        _textLabel = makeLabel(gfx::Font::boldSystemFont(subtitle ? 18 : 20), gfx::Color::black());
        _contentView->addSubview(_textLabel);
        setNeedsLayout();
    }
    return _textLabel;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel()
{
    if (_style != TableViewCellStyle::Subtitle)
        return nullptr;
    if (!_detailTextLabel) {
        _detailTextLabel = makeLabel(gfx::Font::systemFont(14), gfx::Color::grey(0.5));
        _contentView->addSubview(_detailTextLabel);
        setNeedsLayout();
    }
    return _detailTextLabel;
}

std::shared_ptr<ImageView> TableViewCell::imageView()
{
    if (!_imageView) {
        _imageView = std::make_shared<ImageView>();
        _imageView->setBackgroundColor(std::nullopt);
        // Index 0 keeps the image behind the labels, even when a label was made first.
        _contentView->insertSubviewAtIndex(_imageView, 0);
        setNeedsLayout();
    }
    return _imageView;
}

const std::shared_ptr<View>& TableViewCell::contentView()
{
    arrangeSubviews();
    return _contentView;
}

void TableViewCell::arrangeSubviews()
{
    // Inside a constructor the cell is not yet a shared object and cannot take subviews;
    // its own views join it on its first layout then.
    if (weak_from_this().expired())
        return;
    const std::shared_ptr<View>* order[] = {
        &_backgroundView, &_selectedBackgroundView, &_contentView, &_accessoryView, &_separatorView};
    std::shared_ptr<View> previous;
    for (const auto* slot : order) {
        const auto& view = *slot;
        if (!view)
            continue;
        // A view already in the cell stays where it is, so repeated calls move nothing. A new one
        // goes directly above the nearest filled slot before it, which this loop has already put
        // in place. With no background view, for example, a new selected background goes to index
        // 0, beneath the content view.
        if (view->superview().get() != this) {
            if (previous)
                insertSubviewAboveSubview(view, previous);
            else
                insertSubviewAtIndex(view, 0);
        }
        previous = view;
    }
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view)
{
    if (!replaceSubviewInSlot(_backgroundView, std::move(view)))
        return;
    arrangeSubviews();
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    if (!replaceSubviewInSlot(_selectedBackgroundView, std::move(view)))
        return;
    // Null only empties the slot; the next showSelection that has something to show then makes the
    // default background.
    if (_selectedBackgroundView) {
        _selectedBackgroundView->setAlpha(0);
        arrangeSubviews();
        // A row that is selected or highlighted right now shows the new view at once; otherwise
        // the view stays at alpha 0.
        showSelection(false);
    }
    setNeedsLayout();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    // Cells that set their accessory inside their own layout must not start another one.
    if (type == _accessoryType)
        return;
    _accessoryType = type;
    if (type == TableViewCellAccessoryType::DisclosureIndicator && !_accessoryView) {
        _accessoryView = std::make_shared<DisclosureIndicatorView>();
        arrangeSubviews();
    }
    if (_accessoryView)
        _accessoryView->setHidden(type == TableViewCellAccessoryType::None);
    setNeedsLayout();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style)
{
    if (style == _selectionStyle)
        return;
    _selectionStyle = style;
    showSelection(false);
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    _selected = selected;
    showSelection(animated);
}

void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    _highlighted = highlighted;
    showSelection(animated);
}

// Derives the look from both flags, so callers store theirs first. Clearing the highlight of a row
// that is still selected leaves it lit, as either flag is enough.
void TableViewCell::showSelection(bool animated)
{
    bool shown = (_selected || _highlighted) && _selectionStyle != TableViewCellSelectionStyle::None;
    if (shown && !_selectedBackgroundView) {
        _selectedBackgroundView = std::make_shared<SelectionBackgroundView>(_selectionStyle);
        // The frame is set now because the view can become visible before the next layout pass
        // reaches it.
        _selectedBackgroundView->setFrame(bounds());
        arrangeSubviews();
    }
    if (_selectedBackgroundView) {
        // Only hiding can be animated: showing sets alpha 1 directly, while the fade out takes 0.3
        // seconds.
        if (shown || !animated) {
            _selectedBackgroundView->setAlpha(shown ? 1 : 0);
        } else {
            // The closure owns a reference to this very view, so it does not depend on the cell or
            // on what the slot holds when it runs.
            auto background = _selectedBackgroundView;
            View::animateWithDuration(deselectionDuration, 0, ViewAnimationOptionAllowUserInteraction,
                [background] { background->setAlpha(0); }, nullptr);
        }
    }
    if (_textLabel)
        _textLabel->setHighlighted(shown);
    if (_detailTextLabel)
        _detailTextLabel->setHighlighted(shown);
    if (_imageView)
        _imageView->setHighlighted(shown);
    if (auto* indicator = dynamic_cast<DisclosureIndicatorView*>(_accessoryView.get()))
        indicator->setHighlighted(shown);
}

void TableViewCell::prepareForReuse()
{
    // Both calls are needed, since one remaining flag would keep the row lit. They are virtual, so
    // a subclass's overrides run here too.
    setHighlighted(false);
    setSelected(false);
    setAlpha(1);
}

void TableViewCell::setSeparator(TableViewCellSeparatorStyle style, gfx::Color color)
{
    if (style == _separatorStyle && color == _separatorColor)
        return;
    _separatorStyle = style;
    _separatorColor = color;
    if (style != TableViewCellSeparatorStyle::None && !_separatorView) {
        _separatorView = std::make_shared<View>();
        _separatorView->setUserInteractionEnabled(false);
        arrangeSubviews();
    }
    if (_separatorView)
        _separatorView->setBackgroundColor(color);
    setNeedsLayout();
}

// The fill is cleared only on leaving None, so a background colour set afterwards survives a move
// from Top to Middle. Drawing and layout are both requested, because the position decides the
// outline in drawRect and the separator in layoutSubviews.
void TableViewCell::setGroupPosition(TableViewCellGroupPosition position)
{
    if (position == _groupPosition)
        return;
    // A grouped table's cell paints its own rounded segment instead of a square fill.
    if (_groupPosition == TableViewCellGroupPosition::None)
        setBackgroundColor(gfx::Color::clear());
    _groupPosition = position;
    setNeedsDisplay();
    setNeedsLayout();
}

void TableViewCell::layoutSubviews()
{
    arrangeSubviews();
    gfx::Rect box = bounds();
    // The last row of a group ends in the group's outline instead of a separator.
    bool endsGroup = _groupPosition == TableViewCellGroupPosition::Bottom || _groupPosition == TableViewCellGroupPosition::Single;
    bool separated = _separatorStyle != TableViewCellSeparatorStyle::None && !endsGroup;
    double separator = separated ? 1 : 0;
    double accessory = _accessoryType == TableViewCellAccessoryType::None ? 0 : accessoryWidth;
    // A 320 by 44 cell with chevron and separator gets content of 287 by 43, the accessory at x
    // 287 and the line at y 43. As Bottom it has no separator and the content is 44 high. The
    // clamp keeps a cell narrower than the accessory from getting a negative width.
    gfx::Rect content(0, 0, std::max(0.0, box.width() - accessory), std::max(0.0, box.height() - separator));
    _contentView->setFrame(content);
    if (_backgroundView)
        _backgroundView->setFrame(box);
    if (_selectedBackgroundView)
        _selectedBackgroundView->setFrame(box);
    if (_accessoryView)
        _accessoryView->setFrame(gfx::Rect(content.maxX(), 0, accessory, content.height()));
    if (_separatorView) {
        _separatorView->setHidden(!separated);
        _separatorView->setFrame(gfx::Rect(0, box.height() - 1, box.width(), 1));
    }
    layoutLabels(_contentView->bounds());
}

void TableViewCell::layoutLabels(const gfx::Rect& content)
{
    double x = padding;
    if (_imageView) {
        auto image = _imageView->image();
        gfx::Size size = image ? image->size() : gfx::Size();
        _imageView->setFrame(gfx::Rect(padding, (content.height() - size.height) / 2, size.width, size.height));
        // Without an image the text starts at 10. An image 30 wide moves it to 10 + 30 + 10 = 50,
        // and in 287 of content the labels then get 287 - 50 - 10 = 227.
        if (image)
            x = padding + size.width + padding;
    }
    double width = std::max(0.0, content.width() - x - padding);
    if (_style != TableViewCellStyle::Subtitle) {
        if (_textLabel)
            _textLabel->setFrame(gfx::Rect(x, 0, width, content.height()));
        return;
    }
    // A label not yet made counts as height 0, so the other is centred alone. With text 22 and
    // detail 18 high in 43 of content, top is (43 - 22 - 18) / 2 = 1.5 and the detail starts at
    // 23.5.
    double textHeight = _textLabel ? _textLabel->sizeThatFits({width, content.height()}).height : 0;
    double detailHeight = _detailTextLabel ? _detailTextLabel->sizeThatFits({width, content.height()}).height : 0;
    double top = (content.height() - textHeight - detailHeight) / 2;
    if (_textLabel)
        _textLabel->setFrame(gfx::Rect(x, top, width, textHeight));
    if (_detailTextLabel)
        _detailTextLabel->setFrame(gfx::Rect(x, top + textHeight, width, detailHeight));
}

void TableViewCell::drawRect(gfx::Context& context, const gfx::Rect&)
{
    if (_groupPosition == TableViewCellGroupPosition::None)
        return;
    bool roundTop = _groupPosition == TableViewCellGroupPosition::Top || _groupPosition == TableViewCellGroupPosition::Single;
    bool roundBottom
        = _groupPosition == TableViewCellGroupPosition::Bottom || _groupPosition == TableViewCellGroupPosition::Single;
    // The inset puts the middle of the 1 wide outline half a unit inside the bounds, so its outer
    // half is not cut off at the cell's edge.
    gfx::Rect box = bounds().insetBy(0.5, 0.5);
    double top = roundTop ? groupCornerRadius : 0;
    double bottom = roundBottom ? groupCornerRadius : 0;
    context.saveGState();
    context.beginPath();
    context.moveTo({box.minX(), box.midY()});
    // Radius 0 stands for a square corner, so one path serves each position: Top passes 8 for the
    // upper two corners and 0 for the lower two.
    context.addArcToPoint({box.minX(), box.minY()}, {box.midX(), box.minY()}, top);
    context.addArcToPoint({box.maxX(), box.minY()}, {box.maxX(), box.midY()}, top);
    context.addArcToPoint({box.maxX(), box.maxY()}, {box.midX(), box.maxY()}, bottom);
    context.addArcToPoint({box.minX(), box.maxY()}, {box.minX(), box.midY()}, bottom);
    context.closePath();
    context.setFillColor(gfx::Color::white());
    context.fillPath();
    // The outline runs round the group: no line between two rows of it.
    context.beginPath();
    if (roundTop) {
        context.moveTo({box.minX(), box.midY()});
        context.addArcToPoint({box.minX(), box.minY()}, {box.midX(), box.minY()}, top);
        context.addArcToPoint({box.maxX(), box.minY()}, {box.maxX(), box.midY()}, top);
        context.lineTo({box.maxX(), box.midY()});
    }
    // Both sides are drawn in each position, shortened by the radius where an end is round. Middle
    // draws nothing else; in a 44 high cell the sides of Top run from y 8.5 to 43.5.
    context.moveTo({box.maxX(), box.minY() + top});
    context.lineTo({box.maxX(), box.maxY() - bottom});
    context.moveTo({box.minX(), box.minY() + top});
    context.lineTo({box.minX(), box.maxY() - bottom});
    if (roundBottom) {
        context.moveTo({box.maxX(), box.midY()});
        context.addArcToPoint({box.maxX(), box.maxY()}, {box.midX(), box.maxY()}, bottom);
        context.addArcToPoint({box.minX(), box.maxY()}, {box.minX(), box.midY()}, bottom);
        context.lineTo({box.minX(), box.midY()});
    }
    context.setStrokeColor(gfx::Color::grey(0.67));
    context.setLineWidth(1);
    context.strokePath();
    context.restoreGState();
}

} // namespace ui
