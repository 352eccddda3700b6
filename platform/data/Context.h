#pragma once

#include "platform/data/ContextChanges.h"
#include "platform/data/FetchRequest.h"
#include "platform/data/ManagedObject.h"
#include "platform/data/PendingIndex.h"
#include "platform/data/Store.h"
#include "platform/data/TurnChanges.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace data {

class CompiledPredicate;
class FetchOrdering;
class SQLiteStatement;

// The objects of one store, on the main thread. Every object that the context has made
// stays registered, and so alive, for as long as the context: one row is one object, and
// what an application class keeps in memory on it survives every later fetch.
//
// Changes stay in memory until save(), which writes them in one transaction; when it fails
// nothing is written, the changes stay pending and the error is returned. rollback()
// forgets them. Fetches answer as if the context had been saved: rows are matched by SQL
// in the file, and the unsaved objects of the entity by the same predicate in memory.
// At the end of every turn with changes, observers hear which objects were inserted,
// updated and deleted in it.
class Context : public std::enable_shared_from_this<Context> {
public:
    static std::shared_ptr<Context> make(std::shared_ptr<Store> store);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    const std::shared_ptr<Store>& store() const { return _store; }
    const Model& model() const { return *_store->model(); }

    // A new object of the entity, made as the entity's class; nullptr for an unknown
    // entity.
    std::shared_ptr<ManagedObject> insertObject(std::string_view entityName);
    template <class T>
    std::shared_ptr<T> insertObject(std::string_view entityName)
    {
        return std::dynamic_pointer_cast<T>(insertObject(entityName));
    }
    // Relationships that lead to the object are cleared on the other side.
    void deleteObject(const std::shared_ptr<ManagedObject>& object);

    // Empty, with the reason in `error`, for a request that does not fit the model or a
    // store that cannot be read.
    std::vector<std::shared_ptr<ManagedObject>> executeFetchRequest(const FetchRequest& request,
        std::optional<foundation::Error>* error = nullptr);
    template <class T>
    std::vector<std::shared_ptr<T>> executeFetchRequest(const FetchRequest& request,
        std::optional<foundation::Error>* error = nullptr)
    {
        std::vector<std::shared_ptr<T>> result;
        for (auto& object : executeFetchRequest(request, error)) {
            if (auto typed = std::dynamic_pointer_cast<T>(object))
                result.push_back(std::move(typed));
        }
        return result;
    }

    bool hasChanges() const;
    std::optional<foundation::Error> save();
    void rollback();

    [[nodiscard]] foundation::ObservationToken addChangeObserver(std::function<void(const ContextChanges&)> block);

private:
    friend class ManagedObject;

    struct EntityState {
        explicit EntityState(std::shared_ptr<const EntityDescription> description);
        std::shared_ptr<const EntityDescription> entity;
        std::unordered_map<int64_t, std::shared_ptr<ManagedObject>> registered;
        std::unordered_set<ManagedObject*> inserted;
        std::unordered_set<ManagedObject*> updated;
        std::unordered_set<ManagedObject*> deleted;
        PendingIndex pending;
    };

    explicit Context(std::shared_ptr<Store> store);

    // For ManagedObject.
    bool owns(const ManagedObject& object) const;
    void setAttribute(ManagedObject& object, size_t index, foundation::Value value);
    std::shared_ptr<ManagedObject> destination(const ManagedObject& object, const RelationshipDescription& relationship);
    void setDestination(ManagedObject& object, const RelationshipDescription& relationship,
        const std::shared_ptr<ManagedObject>& target);
    std::vector<std::shared_ptr<ManagedObject>> members(ManagedObject& object,
        const RelationshipDescription& relationship);
    void addMember(ManagedObject& object, const RelationshipDescription& relationship,
        const std::shared_ptr<ManagedObject>& target);
    void removeMember(ManagedObject& object, const RelationshipDescription& relationship,
        const std::shared_ptr<ManagedObject>& target);

    EntityState& stateOf(const ManagedObject& object) { return _states[object._entity->index()]; }
    const RelationshipDescription& inverseOf(const RelationshipDescription& relationship) const;
    bool acceptsTarget(const ManagedObject& object, const RelationshipDescription& relationship,
        const std::shared_ptr<ManagedObject>& target) const;

    std::vector<std::shared_ptr<ManagedObject>> fetch(size_t entityIndex, const CompiledPredicate& predicate,
        const FetchOrdering& ordering, size_t limit, std::optional<foundation::Error>* error);
    std::vector<std::shared_ptr<ManagedObject>> referencing(size_t entityIndex, size_t toOneSlot, int64_t key);
    std::shared_ptr<ManagedObject> objectWithKey(size_t entityIndex, int64_t key);
    std::shared_ptr<ManagedObject> materialize(EntityState& state, const SQLiteStatement& row, int64_t key);
    ManagedObject::JoinSet& joinSet(ManagedObject& object, const RelationshipDescription& relationship);

    void willChange(ManagedObject& object);
    void takeSnapshot(ManagedObject& object);
    void setToOneSlot(ManagedObject& object, size_t slot, int64_t key);
    void insertJoinKey(ManagedObject& object, const RelationshipDescription& relationship, int64_t key);
    void eraseJoinKey(ManagedObject& object, const RelationshipDescription& relationship, int64_t key);
    void clearLinks(ManagedObject& object);

    std::optional<foundation::Error> writeChanges();
    void didSave();
    void restore(ManagedObject& object);
    void detach(ManagedObject& object);

    void noteUpdated(ManagedObject& object);
    void scheduleReport();
    void reportChanges();

    std::shared_ptr<Store> _store;
    std::vector<EntityState> _states;
    TurnChanges _turnChanges;
    bool _reportScheduled = false;
    ContextChanges _reportedChanges;
    foundation::NotificationCenter _observers;
};

} // namespace data
