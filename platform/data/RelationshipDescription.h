#pragma once

#include <cstddef>
#include <string>

namespace data {

// Where a relationship's links live in the file.
enum class RelationshipStorage {
    // A to-one: a column of the entity's own table holding the destination's key.
    Column,
    // A to-many whose inverse is a to-one: read from the inverse's column.
    InverseColumn,
    // A to-many whose inverse is a to-many (or that has no inverse): a table of pairs.
    JoinTable,
};

struct RelationshipDescription {
    std::string name;
    std::string destination;
    bool toMany = false;
    // Empty when the model declared none; the model then adds a hidden one, so that
    // deleting a destination can always find and clear the links that point at it.
    std::string inverse;

    // Filled in by the model.
    bool hidden = false;
    size_t destinationIndex = 0;
    size_t inverseIndex = 0;
    RelationshipStorage storage = RelationshipStorage::Column;
    // Column: index into the object's to-one slots; JoinTable: into its join sets.
    size_t slot = 0;
    // JoinTable: the table, and whether this side's objects are its first column.
    std::string joinTable;
    bool ownsJoinTable = false;
};

} // namespace data
