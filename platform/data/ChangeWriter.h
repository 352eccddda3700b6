#pragma once

#include "platform/data/EntityDescription.h"
#include "platform/foundation/Error.h"

#include <initializer_list>
#include <optional>
#include <vector>

namespace data {

class ManagedObject;
class Store;

// Writes a context's unsaved objects of one entity into the store's file, inside the
// transaction of the save: inserted rows, changed rows (every column, from one statement
// per entity), changed join sets, then deleted rows.
class ChangeWriter {
public:
    explicit ChangeWriter(Store& store);

    std::optional<foundation::Error> write(const EntityDescription& entity, const std::vector<ManagedObject*>& inserted,
        const std::vector<ManagedObject*>& updated, const std::vector<ManagedObject*>& deleted);

private:
    std::optional<foundation::Error> writeJoinSets(const EntityDescription& entity,
        std::initializer_list<const std::vector<ManagedObject*>*> groups);

    Store& _store;
};

} // namespace data
