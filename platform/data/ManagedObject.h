#pragma once

#include "platform/data/EntityDescription.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace data {

class Context;

// One row of an entity, as an object of the context. The context makes it (through the
// entity's class, so an application class derived from this one comes back from every
// fetch). While it lives, one row is one object, and fields that a derived class keeps
// in memory survive later fetches of the row; the context keeps it alive only while it
// has unsaved changes, otherwise for as long as someone holds it.
//
// Values are converted to the attribute's kind when set; setting an equal value changes
// nothing. An unknown key reads as null and is not written (it is logged). Relationships
// keep their inverse in step on both sides, and a destination moved to another owner
// leaves the first. Main thread only.
class ManagedObject : public std::enable_shared_from_this<ManagedObject> {
public:
    virtual ~ManagedObject();
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    const EntityDescription& entity() const { return *_entity; }
    // Null once the object has left its context: its deletion was saved, or its insertion
    // was rolled back.
    std::shared_ptr<Context> context() const;
    // The row's key in its table; an unsaved object already has the key it will be saved
    // with.
    int64_t primaryKey() const { return _primaryKey; }

    bool isInserted() const { return _state == State::Inserted; }
    bool isUpdated() const { return _state == State::Updated; }
    bool isDeleted() const { return _state == State::Deleted; }

    const foundation::Value& valueForKey(std::string_view key) const;
    void setValue(foundation::Value value, std::string_view key);

    // To-one relationships; null when not set.
    std::shared_ptr<ManagedObject> objectForKey(std::string_view key) const;
    template <class T>
    std::shared_ptr<T> objectForKey(std::string_view key) const
    {
        return std::dynamic_pointer_cast<T>(objectForKey(key));
    }
    void setObject(const std::shared_ptr<ManagedObject>& object, std::string_view key);

    // To-many relationships: the members, in the order of their keys.
    std::vector<std::shared_ptr<ManagedObject>> objectsForKey(std::string_view key) const;
    template <class T>
    std::vector<std::shared_ptr<T>> objectsForKey(std::string_view key) const
    {
        std::vector<std::shared_ptr<T>> result;
        for (auto& object : objectsForKey(key)) {
            if (auto typed = std::dynamic_pointer_cast<T>(object))
                result.push_back(std::move(typed));
        }
        return result;
    }
    void addObject(const std::shared_ptr<ManagedObject>& object, std::string_view key);
    void removeObject(const std::shared_ptr<ManagedObject>& object, std::string_view key);

protected:
    ManagedObject();

private:
    friend class ChangeWriter;
    friend class Context;
    friend class CompiledPredicate;
    friend class FetchOrdering;
    friend class PendingIndex;

    enum class State { Detached, Clean, Inserted, Updated, Deleted };

    // The keys of one to-many relationship that is kept in a join table, read on first use.
    struct JoinSet {
        bool loaded = false;
        bool changed = false;
        std::set<int64_t> keys;
    };
    // The saved values, kept from the first change after a save so rollback can restore
    // them: each attribute's saved value once it has changed, and all to-one keys.
    struct Snapshot {
        std::vector<std::optional<foundation::Value>> attributes;
        std::vector<int64_t> toOne;
    };

    const RelationshipDescription* relationship(std::string_view key, bool toMany) const;

    std::shared_ptr<const EntityDescription> _entity;
    std::weak_ptr<Context> _context;
    int64_t _primaryKey = 0;
    State _state = State::Detached;
    std::vector<foundation::Value> _attributes;
    // The destination's key for each to-one relationship; 0 for none.
    std::vector<int64_t> _toOne;
    std::vector<JoinSet> _joinSets;
    std::unique_ptr<Snapshot> _snapshot;
};

} // namespace data
