#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace ui {

// Which pushed panel stands at the rightmost position; none: the root panel is uncovered.
using StackedPanelsArrangement = std::optional<size_t>;

// Where the pushed panels of a stacked-panels container stand across its width: the x of
// each panel's wrapper for an arrangement, how far a drag may move them, and which
// arrangement a released drag settles in.
class StackedPanelsPlacement {
public:
    // A release faster than this (points per second) is a flick: the stack settles in the
    // nearest arrangement in the flick's direction.
    static constexpr double flickVelocity = 500;

    StackedPanelsPlacement(double width, double largeLeftInset, double leftInset, std::vector<double> panelWidths);

    // An arrangement naming no panel of the stack counts as uncovered.
    std::vector<double> positions(StackedPanelsArrangement arrangement) const;
    // The offset, as near to `offset` as allowed, by which the panel `dragged` and those
    // after it may move from where they stood (`start`): the dragged panel stays between
    // the left inset and its uncovered place.
    double allowedOffset(const std::vector<double>& start, size_t dragged, double offset) const;
    // Where the stack settles after the reader let go of panel `dragged` with the panels at
    // `current`, moving at `velocity` (positive to the right): the arrangement that puts
    // the dragged panel nearest to where it is (a flick takes the nearest in its direction
    // when there is one), and of those the one that moves the others least.
    StackedPanelsArrangement nearestArrangement(const std::vector<double>& current, size_t dragged, double velocity) const;

private:
    double uncoveredPosition(size_t index) const;

    double _width;
    double _largeLeftInset;
    double _leftInset;
    std::vector<double> _panelWidths;
};

} // namespace ui
