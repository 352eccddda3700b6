/*
 * Folds the changes noted for an object during a turn into one entry and hands them out sorted. An
 * entry keeps the number of its first change while its kind may change, and its shared pointer
 * keeps the object alive, so the address used as key cannot be reused meanwhile. take empties the
 * map for the next turn.
 */
#include "platform/data/TurnChanges.h"

#include <algorithm>
#include <vector>

namespace data {

void TurnChanges::noteInserted(const std::shared_ptr<ManagedObject>& object)
{
    auto [entry, added] = _entries.try_emplace(object.get(), Entry {Kind::Inserted, _nextOrder, object});
    if (added) {
        ++_nextOrder;
        return;
    }
    // Deleted and brought back within the turn: to observers it only changed.
    if (entry->second.kind == Kind::Deleted)
        entry->second.kind = Kind::Updated;
}

void TurnChanges::noteUpdated(const std::shared_ptr<ManagedObject>& object)
{
    // An existing entry wins: an object inserted this turn stays an insertion when it is updated
    // later.
    if (_entries.try_emplace(object.get(), Entry {Kind::Updated, _nextOrder, object}).second)
        ++_nextOrder;
}

void TurnChanges::noteDeleted(const std::shared_ptr<ManagedObject>& object)
{
    auto [entry, added] = _entries.try_emplace(object.get(), Entry {Kind::Deleted, _nextOrder, object});
    if (added) {
        ++_nextOrder;
        return;
    }
    // Observers have not heard of this object yet, so the two changes cancel out.
    if (entry->second.kind == Kind::Inserted)
        _entries.erase(entry);
    else
        entry->second.kind = Kind::Deleted;
}

ContextChanges TurnChanges::take()
{
    std::vector<Entry> entries;
    entries.reserve(_entries.size());
    for (auto& [key, entry] : _entries)
        entries.push_back(std::move(entry));
    _entries.clear();
    // The map has no order of its own. _nextOrder runs on across turns, since only the comparison
    // counts.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    ContextChanges changes;
    for (auto& entry : entries) {
        switch (entry.kind) {
        case Kind::Inserted:
            changes.inserted.push_back(std::move(entry.object));
            break;
        case Kind::Updated:
            changes.updated.push_back(std::move(entry.object));
            break;
        case Kind::Deleted:
            changes.deleted.push_back(std::move(entry.object));
            break;
        }
    }
    return changes;
}

} // namespace data
