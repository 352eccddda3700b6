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

// The objects of one store, on the main thread. The context keeps alive only the objects
// with unsaved changes; the others live as long as something else holds them. While an
// object lives, every fetch of its row answers that object (one row, one object), so what
// an application class keeps in memory on it survives later fetches for as long as the
// application holds it. An object that nobody holds is released, and a later fetch makes
// a fresh one from the saved row, so memory follows what the application uses.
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
        // Every living object of the entity, by key.
        std::unordered_map<int64_t, std::weak_ptr<ManagedObject>> registered;
        // The objects with unsaved changes (inserted, updated or deleted), kept alive
        // until the save or rollback.
        std::unordered_map<ManagedObject*, std::shared_ptr<ManagedObject>> retained;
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
    // The living object of the row; null when none lives.
    static std::shared_ptr<ManagedObject> living(EntityState& state, int64_t key);
    void retain(ManagedObject& object);
    // From the object's destructor: its entry goes.
    void forget(const ManagedObject& object);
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
