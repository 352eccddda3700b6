#pragma once

#include "platform/data/ContextChanges.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace data {

class ManagedObject;

// Collects the changes of one turn for the end-of-turn report, folding several changes of
// one object into the one that its observers need to hear.
class TurnChanges {
public:
    void noteInserted(const std::shared_ptr<ManagedObject>& object);
    void noteUpdated(const std::shared_ptr<ManagedObject>& object);
    void noteDeleted(const std::shared_ptr<ManagedObject>& object);

    bool empty() const { return _entries.empty(); }
    // The changes so far, each kind in the order of first change; starts a new turn.
    ContextChanges take();

private:
    enum class Kind { Inserted, Updated, Deleted };
    struct Entry {
        Kind kind;
        uint64_t order;
        std::shared_ptr<ManagedObject> object;
    };

    std::unordered_map<const ManagedObject*, Entry> _entries;
    uint64_t _nextOrder = 0;
};

} // namespace data
