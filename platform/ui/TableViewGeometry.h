#pragma once

#include "platform/ui/IndexPath.h"

#include <optional>
#include <vector>

namespace ui {

// The vertical extent of one section of a table, from the top of the first section.
struct TableViewSection {
    double top = 0; // of the header
    double header = 0;
    double footer = 0;
    std::vector<double> rowTops;
    std::vector<double> rowHeights;

    int rowCount() const { return int(rowTops.size()); }
    double rowsTop() const { return top + header; }
    double rowsBottom() const { return rowTops.empty() ? rowsTop() : rowTops.back() + rowHeights.back(); }
    double bottom() const { return rowsBottom() + footer; }
};

// The sections of a table stacked from the top of the first one, with their rows as
// running sums, so that finding the rows of a stretch of the content is a binary search.
class TableViewGeometry {
public:
    // Heights that are not numbers or are negative count as 0.
    static double sanitizedHeight(double height);
    void appendSection(double header, const std::vector<double>& rowHeights, double footer);

    const std::vector<TableViewSection>& sections() const { return _sections; }
    const TableViewSection& section(int index) const { return _sections[size_t(index)]; }
    int sectionCount() const { return int(_sections.size()); }
    // 0 for a section beyond the table.
    int rowCount(int section) const;
    std::vector<int> rowCounts() const;
    bool contains(const IndexPath& indexPath) const;
    double height() const { return _sections.empty() ? 0 : _sections.back().bottom(); }

    // The rows of some height that reach into [top, bottom), in order.
    std::vector<IndexPath> rowsIn(double top, double bottom) const;
    std::optional<IndexPath> rowAt(double y) const;

private:
    std::vector<TableViewSection> _sections;
};

} // namespace ui
