#pragma once

#include "platform/data/EntityDescription.h"

#include <string>
#include <vector>

namespace data {

// The SQL of one entity's table, written once from the model. A row holds the key
// "Z_PK", one column per attribute (named like it) and one per to-one relationship
// (named like it, holding the destination's key).
class TableMapping {
public:
    explicit TableMapping(const EntityDescription& entity);

    const std::string& table() const { return _table; }
    // The columns that a row is read from: the key, the attributes in order, then the
    // to-one slots in order.
    const std::string& selectList() const { return _selectList; }
    const std::string& selectByKey() const { return _selectByKey; }
    const std::string& insertRow() const { return _insertRow; }
    const std::string& updateRow() const { return _updateRow; }
    const std::string& deleteRow() const { return _deleteRow; }
    const std::string& maxKey() const { return _maxKey; }
    // The quoted column of an attribute or of a to-one slot.
    const std::string& attributeColumn(size_t attribute) const { return _attributeColumns[attribute]; }
    const std::string& toOneColumn(size_t slot) const { return _toOneColumns[slot]; }
    // The column in the select list where the attributes and the to-one slots start.
    int firstAttributeColumn() const { return 1; }
    int firstToOneColumn() const { return 1 + int(_attributeColumns.size()); }

    // Join sets, by slot: reading one object's keys, and (for the owning side) rewriting them.
    const std::string& joinKeys(size_t slot) const { return _joins[slot].keys; }
    const std::string& joinDelete(size_t slot) const { return _joins[slot].deleteRows; }
    const std::string& joinInsert(size_t slot) const { return _joins[slot].insertRow; }

    static std::string quoted(std::string_view name);

private:
    struct Join {
        std::string keys;
        std::string deleteRows;
        std::string insertRow;
    };

    std::string _table;
    std::string _selectList;
    std::string _selectByKey;
    std::string _insertRow;
    std::string _updateRow;
    std::string _deleteRow;
    std::string _maxKey;
    std::vector<std::string> _attributeColumns;
    std::vector<std::string> _toOneColumns;
    std::vector<Join> _joins;
};

} // namespace data
