/*
 * Turns a gradient's separate colour and location lists into one ordered list of stops.
 */
#include "platform/graphics/Gradient.h"

#include <algorithm>

namespace gfx {

std::vector<Gradient::Stop> Gradient::stops() const
{
    std::vector<Stop> result;
    if (colors.empty())
        return result;
    if (locations.empty()) {
        for (size_t i = 0; i < colors.size(); ++i) {
            // Three colours land at 0, 0.5 and 1; a lone colour would divide by zero, so it gets
            // 0.
            double location = colors.size() == 1 ? 0 : double(i) / double(colors.size() - 1);
            result.push_back({location, colors[i]});
        }
        return result;
    }
    size_t count = std::min(colors.size(), locations.size());
    for (size_t i = 0; i < count; ++i)
        result.push_back({std::clamp(locations[i], 0.0, 1.0), colors[i]});
    // Stable, so stops sharing a location keep their given order.
    std::stable_sort(result.begin(), result.end(), [](const Stop& a, const Stop& b) { return a.location < b.location; });
    return result;
}

} // namespace gfx
