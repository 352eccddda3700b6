#pragma once

#include "platform/foundation/Error.h"

#include <optional>

namespace data {

class Model;
class SQLiteDatabase;

// The model's schema as the file records it, in the table "Z_SCHEMA", one row per entity
// and property. Opening a file brings it up to the model without losing anything: new
// entities get tables, new attributes and to-one relationships get columns, new to-many
// relationships get join tables; entities and properties that the model no longer has stay
// in the file untouched. A property whose kind changed cannot be taken over that way and
// makes the file incompatible.
class StoreSchema {
public:
    // Creates or migrates, in one transaction.
    static std::optional<foundation::Error> prepare(SQLiteDatabase& database, const Model& model);
};

} // namespace data
