/*
 * Turns panel widths and insets into x positions, and a released drag into the arrangement to
 * settle in. The uncovered layout, each panel right after the one before, also caps the front
 * panel, the panels before it and any drag. Settling tries each arrangement through the same
 * arithmetic that places the panels, so both agree on where a panel would stand.
 */
#include "platform/ui/StackedPanelsPlacement.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

namespace {

// Positions closer than this count as the same place.
constexpr double samePlace = 0.5;

} // namespace

StackedPanelsPlacement::StackedPanelsPlacement(double width, double largeLeftInset, double leftInset,
    std::vector<double> panelWidths)
    : _width(width)
    , _largeLeftInset(largeLeftInset)
    , _leftInset(leftInset)
    , _panelWidths(std::move(panelWidths))
{
}

double StackedPanelsPlacement::uncoveredPosition(size_t index) const
{
    double x = _largeLeftInset;
    for (size_t i = 0; i < index && i < _panelWidths.size(); ++i)
        x += _panelWidths[i];
    return x;
}

std::vector<double> StackedPanelsPlacement::positions(StackedPanelsArrangement arrangement) const
{
    size_t count = _panelWidths.size();
    std::vector<double> x(count);
    if (!arrangement || *arrangement >= count) {
        for (size_t i = 0; i < count; ++i)
            x[i] = uncoveredPosition(i);
        return x;
    }
    size_t front = *arrangement;
    // With width 768, left inset 70, large inset 200 and two panels 400 wide, bringing panel 1
    // forward gives min(max(368, 70), 600) = 368; panel 0 then gets min(max(-32, 70), 200) = 70.
    x[front] = std::min(std::max(_width - _panelWidths[front], _leftInset), uncoveredPosition(front));
    // Each earlier panel ends where the next begins when there is room, so it shows whole;
    // otherwise it stops at the left inset, under the next.
    for (size_t i = front; i-- > 0;)
        x[i] = std::min(std::max(x[i + 1] - _panelWidths[i], _leftInset), uncoveredPosition(i));
    for (size_t i = front + 1; i < count; ++i)
        x[i] = x[i - 1] + _panelWidths[i - 1];
    return x;
}

double StackedPanelsPlacement::allowedOffset(const std::vector<double>& start, size_t dragged, double offset) const
{
    if (dragged >= start.size() || !std::isfinite(offset))
        return 0;
    double highest = uncoveredPosition(dragged);
    // The left inset may be set larger than the large one; std::clamp needs its low bound no
    // higher than its high one.
    double lowest = std::min(_leftInset, highest);
    double x = std::clamp(start[dragged] + offset, lowest, highest);
    return x - start[dragged];
}

StackedPanelsArrangement StackedPanelsPlacement::nearestArrangement(const std::vector<double>& current, size_t dragged,
    double velocity) const
{
    size_t count = _panelWidths.size();
    if (dragged >= count || current.size() != count)
        return std::nullopt;
    std::vector<StackedPanelsArrangement> candidates{std::nullopt};
    for (size_t i = 0; i < count; ++i)
        candidates.emplace_back(i);

    int direction = std::fabs(velocity) > flickVelocity ? (velocity > 0 ? 1 : -1) : 0;
    // A place within half a point of the present one does not count as lying in the flick's
    // direction.
    auto inDirection = [&](double x) {
        return direction == 0 || (x - current[dragged]) * direction > samePlace;
    };
    auto nearestOf = [&](bool directed) -> std::optional<StackedPanelsArrangement> {
        std::optional<StackedPanelsArrangement> best;
        std::pair<double, double> bestDistance;
        for (const auto& candidate : candidates) {
            auto x = positions(candidate);
            if (directed && !inDirection(x[dragged]))
                continue;
            double others = 0;
            for (size_t i = 0; i < count; ++i)
                others += std::fabs(x[i] - current[i]);
            std::pair<double, double> distance{std::fabs(x[dragged] - current[dragged]), others};
            // The dragged panel's distance decides first; distances of 10 and 10.3 count as equal,
            // and then the other panels' total movement decides. Full ties keep the earlier
            // candidate, so uncovered wins over any panel.
            bool nearer = !best || distance.first < bestDistance.first - samePlace
                || (std::fabs(distance.first - bestDistance.first) <= samePlace && distance.second < bestDistance.second - samePlace);
            if (nearer) {
                best = candidate;
                bestDistance = distance;
            }
        }
        return best;
    };
    // A flick with nothing further in its direction finds no candidate and settles as a slow
    // release; the undirected search finds at least the uncovered arrangement.
    if (auto flicked = nearestOf(true))
        return *flicked;
    return *nearestOf(false);
}

} // namespace ui
