/*
 * Keeps a row of equally wide segments with the index of the selected one, and turns the end of a
 * touch into a selection and a value change. Segment frames are not stored: drawing and hit
 * testing both work them out from the bounds and the current count, so they agree after the row
 * changes. Insertion and removal shift the selected index, which is either noSegment or a place in
 * the row.
 */
#include "platform/ui/SegmentedControl.h"

#include "platform/graphics/Text.h"

#include <algorithm>

namespace ui {

SegmentedControl::SegmentedControl(const gfx::Rect& frame, const std::vector<std::string>& titles) : Control(frame)
{
    for (const auto& title : titles)
        _segments.push_back({title, nullptr, true});
}

void SegmentedControl::insert(Segment segment, int index)
{
    // With three segments, index 9 becomes 3 and appends, and -2 becomes 0.
    index = std::clamp(index, 0, numberOfSegments());
    _segments.insert(_segments.begin() + index, std::move(segment));
    // With segment 1 selected, inserting at 1 moves the selection to 2, while inserting at 2
    // leaves it alone.
    if (_selected != noSegment && index <= _selected)
        ++_selected;
    setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithTitle(std::string title, int index, bool)
{
    insert({std::move(title), nullptr, true}, index);
}

void SegmentedControl::insertSegmentWithImage(std::shared_ptr<gfx::Image> image, int index, bool)
{
    insert({{}, std::move(image), true}, index);
}

void SegmentedControl::removeSegmentAtIndex(int index, bool)
{
    if (!valid(index))
        return;
    _segments.erase(_segments.begin() + index);
    // With segment 2 selected, removing 0 makes it 1, removing 2 clears it and removing 3 changes
    // nothing. An empty selection is -1, below every valid index, so neither branch touches it. No
    // value change is sent.
    if (index == _selected)
        _selected = noSegment;
    else if (index < _selected)
        --_selected;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments()
{
    _segments.clear();
    _selected = noSegment;
    setNeedsDisplay();
}

void SegmentedControl::setTitle(std::string title, int index)
{
    if (!valid(index))
        return;
    _segments[size_t(index)].title = std::move(title);
    // A segment shows a title or an image, and drawRect prefers the image, so one left here would
    // hide the new title.
    _segments[size_t(index)].image.reset();
    setNeedsDisplay();
}

std::string SegmentedControl::titleForSegmentAtIndex(int index) const
{
    return valid(index) ? _segments[size_t(index)].title : std::string();
}

void SegmentedControl::setImage(std::shared_ptr<gfx::Image> image, int index)
{
    if (!valid(index))
        return;
    _segments[size_t(index)].image = std::move(image);
    _segments[size_t(index)].title.clear();
    setNeedsDisplay();
}

std::shared_ptr<gfx::Image> SegmentedControl::imageForSegmentAtIndex(int index) const
{
    return valid(index) ? _segments[size_t(index)].image : nullptr;
}

void SegmentedControl::setEnabledForSegmentAtIndex(bool enabled, int index)
{
    if (!valid(index))
        return;
    _segments[size_t(index)].enabled = enabled;
    setNeedsDisplay();
}

bool SegmentedControl::isEnabledForSegmentAtIndex(int index) const
{
    // The range check comes first, so noSegment simply counts as disabled; endTrackingWithTouch
    // relies on that.
    return valid(index) && _segments[size_t(index)].enabled;
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    // Selecting from code sends no event; the value change comes from endTrackingWithTouch.
    _selected = valid(index) ? index : noSegment;
    setNeedsDisplay();
}

void SegmentedControl::setSegmentedControlStyle(SegmentedControlStyle style)
{
    _style = style;
    setNeedsDisplay();
}

void SegmentedControl::setTintColor(std::optional<gfx::Color> tint)
{
    _tint = tint;
    setNeedsDisplay();
}

gfx::Rect SegmentedControl::rectForSegmentAtIndex(int index) const
{
    if (!valid(index))
        return {};
    gfx::Rect box = bounds();
    // A valid index means there is at least one segment, so this never divides by zero. A control
    // 300 wide with three segments gives 100 each, and segment 2 starts at 200.
    double width = box.width() / numberOfSegments();
    return {box.minX() + width * index, box.minY(), width, box.height()};
}

int SegmentedControl::segmentAtPoint(gfx::Point point) const
{
    for (int i = 0; i < numberOfSegments(); ++i) {
        if (rectForSegmentAtIndex(i).contains(point))
            return i;
    }
    return noSegment;
}

void SegmentedControl::endTrackingWithTouch(const Touch& touch, const Event* event)
{
    Control::endTrackingWithTouch(touch, event);
    int index = segmentAtPoint(touch.locationInView(this));
    // A touch lifted outside the row yields noSegment and stops here, as does one on a disabled
    // segment.
    if (!isEnabledForSegmentAtIndex(index))
        return;
    // This is worked out before the selection moves, since afterwards the two indexes would be
    // equal. A momentary control reports each tap, even on the same segment.
    bool changed = _momentary || index != _selected;
    if (!_momentary)
        setSelectedSegmentIndex(index);
    if (changed)
        sendActionsForControlEvents(ControlEventValueChanged);
}

void SegmentedControl::drawRect(gfx::Context& context, const gfx::Rect&)
{
    gfx::Color tint = _tint.value_or(_style == SegmentedControlStyle::Bar ? gfx::Color(0.43, 0.52, 0.64) : gfx::Color(0.2, 0.45, 0.85));
    gfx::Font font = gfx::Font::boldSystemFont(_style == SegmentedControlStyle::Bar ? 12 : 14);
    double lineHeight = gfx::Text::lineHeight(font);
    for (int i = 0; i < numberOfSegments(); ++i) {
        gfx::Rect segment = rectForSegmentAtIndex(i);
        bool selected = i == _selected;
        context.setFillColor(selected ? tint : gfx::Color::white());
        context.fillRect(segment);
        context.setStrokeColor(gfx::Color::grey(0.55));
        context.setLineWidth(1);
        // A stroke is centred on its path, so half a unit of inset keeps the one-unit line inside
        // the segment.
        context.strokeRect(segment.insetBy(0.5, 0.5));
        const auto& item = _segments[size_t(i)];
        if (item.image) {
            gfx::Size size = item.image->size();
            // The image is centred at its own size, neither scaled nor cut to the segment here.
            context.drawImage(*item.image, {segment.midX() - size.width / 2, segment.midY() - size.height / 2, size.width, size.height});
            continue;
        }
        gfx::TextStyle style;
        // Disabled outranks selected, so a selected but disabled segment gets the light grey text.
        style.color = !item.enabled ? gfx::Color::grey(0.7) : selected ? gfx::Color::white() : gfx::Color::grey(0.3);
        style.alignment = gfx::TextAlignment::Center;
        style.numberOfLines = 1;
        style.lineBreakMode = gfx::LineBreakMode::TruncateTail;
        // Four units stay free on each side: a segment 100 wide leaves 92 for the title, and a
        // longer one is cut at its tail.
        context.drawText(item.title, font, {segment.minX() + 4, segment.midY() - lineHeight / 2, segment.width() - 8, lineHeight}, style);
    }
}

} // namespace ui
