/*
 * Maps sections and rows from before a batch of table changes to their places after it, and checks
 * that the batch explains the new row counts. Deletions are subtracted in old numbering first,
 * then insertions are stepped over in new numbering. Row mapping and the check both build on
 * newSection.
 */
#include "platform/ui/TableViewUpdates.h"

#include <climits>
#include <iterator>

namespace ui {

namespace {

int countBelow(const std::set<int>& values, int limit)
{
    return int(std::distance(values.begin(), values.lower_bound(limit)));
}

// The paths of the section, from `row` (exclusive end `end`).
int rowsBetween(const std::set<IndexPath>& paths, int section, int row, int end)
{
    return int(std::distance(paths.lower_bound(IndexPath::indexPathForRow(row, section)),
        paths.lower_bound(IndexPath::indexPathForRow(end, section))));
}

int rowsOf(const std::set<IndexPath>& paths, int section)
{
    return rowsBetween(paths, section, INT_MIN, INT_MAX);
}

bool within(const std::set<int>& sections, int count)
{
    // The set is sorted, so its first and last values bound the rest.
    return sections.empty() || (*sections.begin() >= 0 && *sections.rbegin() < count);
}

// Every path names a section of `rows` and a row of it.
bool within(const std::set<IndexPath>& paths, const std::vector<int>& rows)
{
    for (const auto& path : paths) {
        if (path.section() < 0 || size_t(path.section()) >= rows.size() || path.row() < 0
            || path.row() >= rows[size_t(path.section())])
            return false;
    }
    return true;
}

} // namespace

std::optional<int> TableViewUpdates::newSection(int oldSection) const
{
    if (deletedSections.count(oldSection))
        return std::nullopt;
    int section = oldSection - countBelow(deletedSections, oldSection);
    // Ascending order matters, as each insertion at or before the current place pushes it on by
    // one. With section 1 deleted and 0 inserted, old section 2 becomes 1 and then 2 again.
    for (int inserted : insertedSections) {
        if (inserted > section)
            break;
        ++section;
    }
    return section;
}

std::optional<IndexPath> TableViewUpdates::newIndexPath(const IndexPath& old) const
{
    auto section = newSection(old.section());
    if (!section || deletedRows.count(old))
        return std::nullopt;
    // Old row 3 with row 1 deleted becomes 2; a row inserted at 2 then moves it back to 3.
    int row = old.row() - rowsBetween(deletedRows, old.section(), 0, old.row());
    for (auto it = insertedRows.lower_bound(IndexPath::indexPathForRow(0, *section));
         it != insertedRows.end() && it->section() == *section && it->row() <= row; ++it)
        ++row;
    return IndexPath::indexPathForRow(row, *section);
}

bool TableViewUpdates::matches(const std::vector<int>& rowsBefore, const std::vector<int>& rowsAfter) const
{
    int before = int(rowsBefore.size());
    int after = int(rowsAfter.size());
    if (!within(deletedSections, before) || !within(insertedSections, after))
        return false;
    // Together with the range checks above, this keeps each mapped section inside rowsAfter in the
    // loop below.
    if (after != before - int(deletedSections.size()) + int(insertedSections.size()))
        return false;
    if (!within(deletedRows, rowsBefore) || !within(reloadedRows, rowsBefore) || !within(insertedRows, rowsAfter))
        return false;
    for (int s = 0; s < before; ++s) {
        auto mapped = newSection(s);
        if (!mapped)
            continue;
        // Five rows with two deleted and one inserted must leave four. Reloads do not change the
        // count.
        int expected = rowsBefore[size_t(s)] - rowsOf(deletedRows, s) + rowsOf(insertedRows, *mapped);
        if (rowsAfter[size_t(*mapped)] != expected)
            return false;
    }
    return true;
}

} // namespace ui
