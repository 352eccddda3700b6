/*
 * Stacks sections and rows into running offsets and answers which rows lie in a vertical stretch.
 * appendSection builds the list from top to bottom, each section starting at the current height.
 * The searches rely on offsets that never decrease, which sanitizedHeight ensures by turning
 * negative and non-finite heights into 0.
 */
#include "platform/ui/TableViewGeometry.h"

#include <algorithm>
#include <cmath>

namespace ui {

double TableViewGeometry::sanitizedHeight(double height)
{
    return std::isfinite(height) && height > 0 ? height : 0;
}

void TableViewGeometry::appendSection(double header, const std::vector<double>& rowHeights, double footer)
{
    TableViewSection section;
    section.top = height();
    section.header = sanitizedHeight(header);
    section.rowTops.reserve(rowHeights.size());
    section.rowHeights.reserve(rowHeights.size());
    // The header must be set before this, as rowsTop adds it. In a first section with header 20,
    // rows of 44 and 44 and footer 10, the rows start at 20 and 64 and the next section at 118.
    double top = section.rowsTop();
    for (double rowHeight : rowHeights) {
        double h = sanitizedHeight(rowHeight);
        section.rowTops.push_back(top);
        section.rowHeights.push_back(h);
        top += h;
    }
    section.footer = sanitizedHeight(footer);
    _sections.push_back(std::move(section));
}

int TableViewGeometry::rowCount(int section) const
{
    if (section < 0 || section >= sectionCount())
        return 0;
    return _sections[size_t(section)].rowCount();
}

std::vector<int> TableViewGeometry::rowCounts() const
{
    std::vector<int> counts;
    counts.reserve(_sections.size());
    for (const auto& section : _sections)
        counts.push_back(section.rowCount());
    return counts;
}

bool TableViewGeometry::contains(const IndexPath& indexPath) const
{
    return indexPath.row() >= 0 && indexPath.row() < rowCount(indexPath.section());
}

std::vector<IndexPath> TableViewGeometry::rowsIn(double top, double bottom) const
{
    std::vector<IndexPath> rows;
    auto first = std::partition_point(
        _sections.begin(), _sections.end(), [&](const TableViewSection& s) { return s.bottom() <= top; });
    for (auto it = first; it != _sections.end() && it->top < bottom; ++it) {
        int s = int(it - _sections.begin());
        size_t count = it->rowTops.size();
        // The first row that reaches into the stretch.
        size_t r = 0;
        size_t end = count;
        while (r < end) {
            size_t middle = r + (end - r) / 2;
            // A row that ends exactly at top is outside: with rows at 20 to 64 and 64 to 108, a
            // stretch from 64 starts with the second.
            if (it->rowTops[middle] + it->rowHeights[middle] <= top)
                r = middle + 1;
            else
                end = middle;
        }
        for (; r < count && it->rowTops[r] < bottom; ++r) {
            if (it->rowHeights[r] > 0)
                rows.push_back(IndexPath::indexPathForRow(int(r), s));
        }
    }
    return rows;
}

std::optional<IndexPath> TableViewGeometry::rowAt(double y) const
{
    // The stretch reaches just to the next double, so it holds y alone. A y in a header or footer
    // finds no row.
    auto rows = rowsIn(y, std::nextafter(y, INFINITY));
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

} // namespace ui
