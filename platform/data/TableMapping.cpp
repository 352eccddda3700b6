/*
 * Builds the SQL strings for one entity's table in the constructor, for the accessors to hand out
 * unchanged. One column list, the attributes followed by the to-one slots, feeds the select,
 * insert and update texts, so their columns keep the same order. Join statements are built per
 * slot.
 */
#include "platform/data/TableMapping.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace data {

std::string TableMapping::quoted(std::string_view name)
{
    // Names come from the model, which admits identifiers only (join tables add a dot).
    return fmt::format("\"{}\"", name);
}

TableMapping::TableMapping(const EntityDescription& entity)
    : _table(quoted(entity.name()))
{
    for (const auto& attribute : entity.attributes())
        _attributeColumns.push_back(quoted(attribute.name));
    // Sized beforehand because both lists are filled by slot, not in the order of the
    // relationships.
    _toOneColumns.resize(entity.toOneSlotCount());
    _joins.resize(entity.joinSetCount());
    for (const auto& relationship : entity.relationships()) {
        if (relationship.storage == RelationshipStorage::Column)
            _toOneColumns[relationship.slot] = quoted(relationship.name);
        if (relationship.storage != RelationshipStorage::JoinTable)
            continue;
        auto table = quoted(relationship.joinTable);
        auto& join = _joins[relationship.slot];
        if (relationship.ownsJoinTable) {
            join.keys = fmt::format("SELECT \"Z_TARGET\" FROM {} WHERE \"Z_OWNER\" = ?", table);
            join.deleteRows = fmt::format("DELETE FROM {} WHERE \"Z_OWNER\" = ?", table);
            join.insertRow = fmt::format("INSERT OR IGNORE INTO {} (\"Z_OWNER\", \"Z_TARGET\") VALUES (?, ?)", table);
        } else {
            // The side that does not own the table reads it backwards; its delete and insert texts
            // stay empty.
            join.keys = fmt::format("SELECT \"Z_OWNER\" FROM {} WHERE \"Z_TARGET\" = ?", table);
        }
    }

    std::vector<std::string> columns;
    columns.insert(columns.end(), _attributeColumns.begin(), _attributeColumns.end());
    columns.insert(columns.end(), _toOneColumns.begin(), _toOneColumns.end());
    // With attributes title and date and a to-one folder, the key is column 0, title is 1 and
    // folder is 3, as firstToOneColumn computes.
    _selectList = columns.empty() ? "\"Z_PK\"" : fmt::format("\"Z_PK\", {}", fmt::join(columns, ", "));
    _selectByKey = fmt::format("SELECT {} FROM {} WHERE \"Z_PK\" = ?", _selectList, _table);

    std::vector<std::string> placeholders(columns.size() + 1, "?");
    _insertRow = fmt::format("INSERT INTO {} ({}) VALUES ({})", _table, _selectList, fmt::join(placeholders, ", "));
    std::vector<std::string> assignments;
    for (const auto& column : columns)
        assignments.push_back(column + " = ?");
    // The key is bound last here, as parameter 4 for three columns, but first in the insert.
    // Without columns there is nothing to set, and the text stays empty.
    _updateRow = assignments.empty()
        ? std::string()
        : fmt::format("UPDATE {} SET {} WHERE \"Z_PK\" = ?", _table, fmt::join(assignments, ", "));
    _deleteRow = fmt::format("DELETE FROM {} WHERE \"Z_PK\" = ?", _table);
    _maxKey = fmt::format("SELECT MAX(\"Z_PK\") FROM {}", _table);
}

} // namespace data
