/*
 * Works out a popover panel's geometry from plain rectangles. place picks a side of the anchor,
 * shrinks the body to the room there, centres the frame on the anchor and pushes it back into the
 * area. bodyRect and contentRect then take the arrow and the border off that frame again, so a
 * change to how place adds them has to be matched there.
 */
#include "platform/ui/PopoverPlacement.h"

#include <algorithm>
#include <array>
#include <optional>

namespace ui {

namespace {

bool isVertical(PopoverArrowDirection direction)
{
    return direction == PopoverArrowDirectionUp || direction == PopoverArrowDirectionDown;
}

// Distance from the anchor to the area's edge on the panel's side, which is opposite to where the
// arrow points. It is negative when the anchor's side lies beyond that edge.
double roomOn(PopoverArrowDirection direction, const gfx::Rect& anchor, const gfx::Rect& area)
{
    switch (direction) {
    case PopoverArrowDirectionUp:
        return area.maxY() - anchor.maxY();
    case PopoverArrowDirectionDown:
        return anchor.minY() - area.minY();
    case PopoverArrowDirectionLeft:
        return area.maxX() - anchor.maxX();
    default:
        return anchor.minX() - area.minX();
    }
}

// Keeps `value` within [low, high]; when the range is empty the low end wins, so a panel
// larger than the area starts at the area's start.
double clampLowFirst(double value, double low, double high)
{
    // With low 0 and high -40 the result is 0; std::clamp is undefined for such a range.
    return std::max(low, std::min(value, high));
}

} // namespace

PopoverPlacement PopoverPlacement::place(const gfx::Rect& anchor, const gfx::Rect& area, gfx::Size contentSize, unsigned permitted)
{
    if ((permitted & PopoverArrowDirectionAny) == 0)
        permitted = PopoverArrowDirectionAny;
    const gfx::Size body{contentSize.width + 2 * border, contentSize.height + 2 * border};
    constexpr std::array order{PopoverArrowDirectionUp, PopoverArrowDirectionDown, PopoverArrowDirectionLeft,
        PopoverArrowDirectionRight};

    PopoverPlacement placement;
    std::optional<double> bestRoom;
    for (auto direction : order) {
        if ((permitted & direction) == 0)
            continue;
        double room = roomOn(direction, anchor, area);
        double needed = (isVertical(direction) ? body.height : body.width) + arrowHeight;
        if (room >= needed) {
            placement.arrowDirection = direction;
            break;
        }
        // Strictly greater, so equal room keeps the earlier side. A later side that fits still
        // replaces this fallback.
        if (!bestRoom || room > *bestRoom) {
            placement.arrowDirection = direction;
            bestRoom = room;
        }
    }

    auto direction = placement.arrowDirection;
    // The arrow takes its part first: below an anchor with 300 of room, 287 is left for the body
    // and 271 for the content's height.
    double room = std::max(0.0, roomOn(direction, anchor, area) - arrowHeight);
    gfx::Size fitted = body;
    if (isVertical(direction)) {
        fitted.height = std::min(fitted.height, room);
        fitted.width = std::min(fitted.width, area.width());
    } else {
        fitted.width = std::min(fitted.width, room);
        fitted.height = std::min(fitted.height, area.height());
    }
    // At least the two borders remain, so contentSize cannot become negative, even if the panel
    // then outgrows the room.
    fitted.width = std::max(fitted.width, 2 * border);
    fitted.height = std::max(fitted.height, 2 * border);
    placement.contentSize = {fitted.width - 2 * border, fitted.height - 2 * border};

    gfx::Rect& frame = placement.frame;
    double arrowLow = cornerRadius + arrowHalfWidth;
    if (isVertical(direction)) {
        frame.size = {fitted.width, fitted.height + arrowHeight};
        frame.origin.x = clampLowFirst(anchor.midX() - frame.width() / 2, area.minX(), area.maxX() - frame.width());
        frame.origin.y = direction == PopoverArrowDirectionUp ? anchor.maxY() : anchor.minY() - frame.height();
        // The tip follows the anchor's middle after the frame was pushed aside. A middle at 20 in
        // a 336 wide frame starting at 0 gives 21, the low limit of 8 + 13. The inner max keeps
        // the upper limit from falling below the lower one, as std::clamp requires.
        placement.arrowPosition = std::clamp(anchor.midX() - frame.minX(), arrowLow,
            std::max(arrowLow, frame.width() - arrowLow));
    } else {
        frame.size = {fitted.width + arrowHeight, fitted.height};
        frame.origin.y = clampLowFirst(anchor.midY() - frame.height() / 2, area.minY(), area.maxY() - frame.height());
        frame.origin.x = direction == PopoverArrowDirectionLeft ? anchor.maxX() : anchor.minX() - frame.width();
        placement.arrowPosition = std::clamp(anchor.midY() - frame.minY(), arrowLow,
            std::max(arrowLow, frame.height() - arrowLow));
    }
    return placement;
}

gfx::Rect PopoverPlacement::bodyRect() const
{
    gfx::Rect body(0, 0, frame.width(), frame.height());
    // Up and left arrows lie before the body and so move its origin; down and right ones only
    // shorten it.
    switch (arrowDirection) {
    case PopoverArrowDirectionUp:
        return {0, arrowHeight, body.width(), body.height() - arrowHeight};
    case PopoverArrowDirectionDown:
        return {0, 0, body.width(), body.height() - arrowHeight};
    case PopoverArrowDirectionLeft:
        return {arrowHeight, 0, body.width() - arrowHeight, body.height()};
    case PopoverArrowDirectionRight:
        return {0, 0, body.width() - arrowHeight, body.height()};
    default:
        return body;
    }
}

gfx::Rect PopoverPlacement::contentRect() const
{
    return bodyRect().insetBy(border, border);
}

} // namespace ui
