#pragma once

#include "platform/ui/IndexPath.h"

#include <optional>
#include <set>
#include <vector>

namespace ui {

// The changes a table collects between beginUpdates and endUpdates, and where they move
// the rows: deletions and reloads name rows and sections as they were, insertions as they
// will be.
struct TableViewUpdates {
    std::set<int> deletedSections;
    std::set<int> insertedSections;
    std::set<IndexPath> deletedRows;
    std::set<IndexPath> insertedRows;
    std::set<IndexPath> reloadedRows;
    bool fade = false;

    // Where a section or row of before stands after; none when it was deleted. A reloaded
    // row keeps its place.
    std::optional<int> newSection(int oldSection) const;
    std::optional<IndexPath> newIndexPath(const IndexPath& old) const;
    // Whether the rows per section after follow from those before and these changes, with
    // every change inside the sections and rows it names.
    bool matches(const std::vector<int>& rowsBefore, const std::vector<int>& rowsAfter) const;
};

} // namespace ui
