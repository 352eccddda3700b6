/*
 * Turns sort descriptors into one order in two forms: SQL text for rows in the file and a
 * comparison for objects in memory. Both come from the same pass over the descriptors and must
 * agree, or saved and unsaved objects could not be merged into one sorted result.
 */
#include "platform/data/FetchOrdering.h"

#include "platform/data/DataError.h"
#include "platform/data/ManagedObject.h"
#include "platform/data/TableMapping.h"
#include "platform/data/ValueSemantics.h"

#include <fmt/format.h>

namespace data {

std::optional<FetchOrdering> FetchOrdering::compile(const std::vector<SortDescriptor>& descriptors,
    const EntityDescription& entity, const TableMapping& mapping, std::optional<foundation::Error>* error)
{
    FetchOrdering ordering;
    for (const auto& descriptor : descriptors) {
        auto attribute = entity.attributeIndex(descriptor.key);
        if (!attribute) {
            if (error)
                *error = makeDataError(DataErrorCode::InvalidFetchRequest,
                    fmt::format("{}: no attribute \"{}\" to sort by", entity.name(), descriptor.key));
            return std::nullopt;
        }
        ordering._keys.push_back({*attribute, descriptor.ascending});
        // Each term ends in a comma because the row key term always follows. Columns a ascending
        // and b descending give: a ASC, b DESC, "Z_PK" DESC. Without descriptors only "Z_PK" ASC
        // remains.
        ordering._sql += fmt::format("{} {}, ", mapping.attributeColumn(*attribute), descriptor.ascending ? "ASC" : "DESC");
    }
    if (!ordering._keys.empty())
        ordering._primaryKeyAscending = ordering._keys.back().ascending;
    ordering._sql += ordering._primaryKeyAscending ? "\"Z_PK\" ASC" : "\"Z_PK\" DESC";
    return ordering;
}

bool FetchOrdering::before(const ManagedObject& a, const ManagedObject& b) const
{
    for (const auto& key : _keys) {
        // SQLite's order: null below everything, so first when ascending.
        int comparison = compareValues(a._attributes[key.attribute], b._attributes[key.attribute]);
        if (comparison != 0)
            return key.ascending ? comparison < 0 : comparison > 0;
    }
    // The comparison is strict, so an object is never before itself, as the standard sorting
    // algorithms require.
    return _primaryKeyAscending ? a._primaryKey < b._primaryKey : a._primaryKey > b._primaryKey;
}

} // namespace data
