#pragma once

#include <memory>
#include <vector>

namespace data {

class ManagedObject;

// What changed in a context during one turn of the main loop, each object in the order of
// its first change. An object inserted and deleted in the same turn appears nowhere; one
// inserted and then changed is only inserted; one changed and then deleted only deleted.
// Rolling back reports the undone inserts as deleted, the restored deletes as inserted and
// the restored values as updated. A relationship change updates the objects on both sides.
struct ContextChanges {
    std::vector<std::shared_ptr<ManagedObject>> inserted;
    std::vector<std::shared_ptr<ManagedObject>> updated;
    std::vector<std::shared_ptr<ManagedObject>> deleted;

    bool empty() const { return inserted.empty() && updated.empty() && deleted.empty(); }
};

} // namespace data
