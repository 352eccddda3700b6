/*
 * Keeps the objects of one store in memory and tracks their unsaved changes until save writes them
 * in one transaction or rollback undoes them. Each entity has an EntityState: a weak registry that
 * finds the live object for a key, strong references to changed objects, and sets of inserted,
 * updated and deleted ones. A change passes through willChange, which takes a snapshot before the
 * first edit, and then through noteUpdated, which gathers it for one later report to observers.
 * Fetches read the file, leave out rows whose objects have unsaved changes, and judge those
 * objects in memory instead. A to-one key of 0 means no destination throughout.
 */
#include "platform/data/Context.h"

#include "platform/data/ChangeWriter.h"
#include "platform/data/CompiledPredicate.h"
#include "platform/data/DataError.h"
#include "platform/data/FetchOrdering.h"
#include "platform/data/SQLiteDatabase.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <fmt/format.h>

#include <algorithm>

namespace data {

using foundation::Value;

namespace {

constexpr const char* kChangesNotification = "DataContextObjectsDidChange";

// The sets hold pointers in no defined order; sorting by primary key hands ChangeWriter the
// objects in the same order whatever their addresses.
std::vector<ManagedObject*> byKey(const std::unordered_set<ManagedObject*>& objects)
{
    std::vector<ManagedObject*> sorted(objects.begin(), objects.end());
    std::sort(sorted.begin(), sorted.end(),
        [](const ManagedObject* a, const ManagedObject* b) { return a->primaryKey() < b->primaryKey(); });
    return sorted;
}

// Turns a to-one key into the value that the pending index is told about: 7 becomes Value(7),
// while 0, no destination, becomes the null value.
Value keyValue(int64_t key)
{
    return key ? Value(key) : Value();
}

} // namespace

// The pending index is built from the member, not from the parameter, which has been moved from by
// then. The entity must therefore stay declared ahead of pending in EntityState.
Context::EntityState::EntityState(std::shared_ptr<const EntityDescription> description)
    : entity(std::move(description))
    , pending(*entity)
{
}

// A context has to be owned by a shared_ptr: insertObject, materialize and the change reports all
// use weak_from_this, which yields an empty pointer without such an owner.
std::shared_ptr<Context> Context::make(std::shared_ptr<Store> store)
{
    if (!store)
        return nullptr;
    return std::shared_ptr<Context>(new Context(std::move(store)));
}

Context::Context(std::shared_ptr<Store> store)
    : _store(std::move(store))
{
    const auto& model = *_store->model();
    // One state per entity, in the model's order, so that an entity's index also finds its state
    // in _states.
    _states.reserve(model.entities().size());
    for (size_t index = 0; index < model.entities().size(); ++index)
        _states.emplace_back(model.sharedEntity(index));
}

Context::~Context() = default;

// The registry holds weak references, so an entry may outlast its object. An expired entry counts
// the same as a missing one.
std::shared_ptr<ManagedObject> Context::living(EntityState& state, int64_t key)
{
    auto found = state.registered.find(key);
    return found == state.registered.end() ? nullptr : found->second.lock();
}

// Unsaved changes must survive even when no caller holds the object. The inserted, updated and
// deleted sets store bare pointers that rely on this reference; an object retained already keeps
// its entry.
void Context::retain(ManagedObject& object)
{
    stateOf(object).retained.try_emplace(&object, object.shared_from_this());
}

void Context::forget(const ManagedObject& object)
{
    // Only an expired entry goes. If the row was read again meanwhile, the same key leads to a
    // newer, living object, and erasing that entry would allow a second object for one row.
    auto& registered = _states[object._entity->index()].registered;
    if (auto found = registered.find(object._primaryKey); found != registered.end() && found->second.expired())
        registered.erase(found);
}

// False for an object that was never in a context and for a detached one, because detach resets
// the reference to the context.
bool Context::owns(const ManagedObject& object) const
{
    return object._entity && object._context.lock().get() == this;
}

// MARK: - Inserting and deleting

std::shared_ptr<ManagedObject> Context::insertObject(std::string_view entityName)
{
    auto entity = model().entity(entityName);
    if (!entity) {
        foundation::log("The store has no entity \"{}\" to insert", entityName);
        return nullptr;
    }
    auto& state = _states[entity->index()];
    auto object = entity->makeObject();
    object->_entity = state.entity;
    object->_context = weak_from_this();
    object->_primaryKey = _store->nextPrimaryKey(entity->index());
    object->_state = ManagedObject::State::Inserted;
    object->_attributes.resize(entity->attributes().size());
    object->_toOne.assign(entity->toOneSlotCount(), 0);
    object->_joinSets.resize(entity->joinSetCount());
    // A new object has no rows in the file, so its join sets count as read and start empty;
    // joinSet then never queries for them.
    for (auto& set : object->_joinSets)
        set.loaded = true;
    // The registry only finds the object by its key; the retained entry on the next line is what
    // keeps it alive until it is saved, deleted or rolled back.
    state.registered.insert_or_assign(object->_primaryKey, object);
    state.retained.emplace(object.get(), object);
    state.inserted.insert(object.get());
    state.pending.add(*object);
    _turnChanges.noteInserted(object);
    scheduleReport();
    return object;
}

void Context::deleteObject(const std::shared_ptr<ManagedObject>& object)
{
    if (!object || !owns(*object) || object->_state == ManagedObject::State::Deleted)
        return;
    // Links go first, while the object still counts as live. Erasing its join keys can turn a
    // clean object into an updated one, so its state is looked at only after this call.
    clearLinks(*object);
    auto& state = stateOf(*object);
    if (object->_state == ManagedObject::State::Inserted) {
        // Never saved, so nothing to write: it simply leaves the context.
        state.inserted.erase(object.get());
        state.pending.remove(*object);
        _turnChanges.noteDeleted(object);
        detach(*object);
        state.registered.erase(object->_primaryKey);
        state.retained.erase(object.get());
    } else {
        // An updated object is retained already and has a snapshot from its first change, so a
        // rollback returns to the saved values and not to those just before the deletion. A clean
        // object needs both now.
        if (object->_state == ManagedObject::State::Updated) {
            state.updated.erase(object.get());
            state.pending.remove(*object);
        } else {
            takeSnapshot(*object);
            retain(*object);
        }
        // The object stays registered until the save. Its row is still in the file, and the
        // registered deleted object is what makes fetch and objectWithKey pass over that row.
        object->_state = ManagedObject::State::Deleted;
        state.deleted.insert(object.get());
        _turnChanges.noteDeleted(object);
    }
    scheduleReport();
}

// Deleting nullifies: every link to the object, kept on either side, is cleared.
void Context::clearLinks(ManagedObject& object)
{
    for (const auto& relationship : object._entity->relationships()) {
        const auto& inverse = inverseOf(relationship);
        // The storage also tells what the slot means: an index into _toOne for Column, into
        // _joinSets for JoinTable. For InverseColumn the key is held by the other side, in the
        // inverse's slot.
        switch (relationship.storage) {
        case RelationshipStorage::Column:
            if (!inverse.toMany) {
                auto target = objectWithKey(relationship.destinationIndex, object._toOne[relationship.slot]);
                // The partner is cleared only if it still points back here; a partner linked to
                // another object keeps its link.
                if (target && target->_toOne[inverse.slot] == object._primaryKey)
                    setToOneSlot(*target, inverse.slot, 0);
            } else if (!inverse.hidden) {
                // The owner's to-many set loses the object.
                if (auto owner = living(_states[relationship.destinationIndex], object._toOne[relationship.slot]))
                    noteUpdated(*owner);
            }
            break;
        case RelationshipStorage::InverseColumn:
            // The fetch returns its own list, so clearing the slots, which changes who references
            // this object, cannot disturb the loop. Every member becomes an unsaved change of its
            // own.
            for (auto& member : referencing(relationship.destinationIndex, inverse.slot, object._primaryKey))
                setToOneSlot(*member, inverse.slot, 0);
            break;
        case RelationshipStorage::JoinTable: {
            // A copy of the keys, because eraseJoinKey below removes entries from the very set
            // that would otherwise be walked.
            auto keys = joinSet(object, relationship).keys;
            for (auto key : keys) {
                if (auto member = objectWithKey(relationship.destinationIndex, key))
                    eraseJoinKey(*member, inverse, object._primaryKey);
                eraseJoinKey(object, relationship, key);
            }
            break;
        }
        }
    }
}

// MARK: - Attributes and relationships

void Context::setAttribute(ManagedObject& object, size_t index, Value value)
{
    if (object._state == ManagedObject::State::Deleted) {
        foundation::log("A deleted {} cannot change its attribute \"{}\"", object._entity->name(),
            object._entity->attributes()[index].name);
        return;
    }
    // Must run before the value changes: it takes the snapshot and puts a clean object into the
    // pending index, which the next line then updates from the old value to the new one.
    willChange(object);
    stateOf(object).pending.change(object, {false, index}, object._attributes[index], value);
    // Only the first overwrite since the last save is kept. Going from 1 to 2 to 3 leaves 1 in the
    // snapshot. Inserted objects have no snapshot, as they have no saved value to return to.
    if (object._snapshot && !object._snapshot->attributes[index])
        object._snapshot->attributes[index] = std::move(object._attributes[index]);
    object._attributes[index] = std::move(value);
    noteUpdated(object);
}

const RelationshipDescription& Context::inverseOf(const RelationshipDescription& relationship) const
{
    return model().entities()[relationship.destinationIndex].relationships()[relationship.inverseIndex];
}

// Guards each public change of a relationship. A null target passes, since setDestination uses it
// to clear a link; addMember and removeMember turn null away themselves. A target must belong to
// this context, be of the destination entity and not be deleted.
bool Context::acceptsTarget(const ManagedObject& object, const RelationshipDescription& relationship,
    const std::shared_ptr<ManagedObject>& target) const
{
    if (object._state == ManagedObject::State::Deleted) {
        foundation::log("A deleted {} cannot change its relationship \"{}\"", object._entity->name(), relationship.name);
        return false;
    }
    if (!target)
        return true;
    if (!owns(*target) || target->_entity->index() != relationship.destinationIndex
        || target->_state == ManagedObject::State::Deleted) {
        foundation::log("{}.{} cannot lead to this {}", object._entity->name(), relationship.name,
            target->_entity ? target->_entity->name() : std::string("object"));
        return false;
    }
    return true;
}

std::shared_ptr<ManagedObject> Context::destination(const ManagedObject& object,
    const RelationshipDescription& relationship)
{
    return objectWithKey(relationship.destinationIndex, object._toOne[relationship.slot]);
}

// Changes a to-one link and keeps its inverse in step. The relationship must be stored as a column
// of the object, because its slot is used as an index into _toOne.
void Context::setDestination(ManagedObject& object, const RelationshipDescription& relationship,
    const std::shared_ptr<ManagedObject>& target)
{
    if (!acceptsTarget(object, relationship, target))
        return;
    int64_t newKey = target ? target->_primaryKey : 0;
    int64_t oldKey = object._toOne[relationship.slot];
    if (newKey == oldKey)
        return;
    const auto& inverse = inverseOf(relationship);
    // Example: object 1 is linked to 10, and target 20 to object 2. Linking 1 to 20 clears the
    // slot of 10, clears the slot of 2, sets the slot of 20 to 1, and at the end sets the slot of
    // 1 to 20.
    if (!inverse.toMany) {
        // One to one: the previous partners on both sides let go.
        if (auto previous = objectWithKey(relationship.destinationIndex, oldKey)) {
            if (previous->_toOne[inverse.slot] == object._primaryKey)
                setToOneSlot(*previous, inverse.slot, 0);
        }
        if (target) {
            int64_t holderKey = target->_toOne[inverse.slot];
            if (holderKey && holderKey != object._primaryKey) {
                auto holder = objectWithKey(object._entity->index(), holderKey);
                if (holder && holder->_toOne[relationship.slot] == newKey)
                    setToOneSlot(*holder, relationship.slot, 0);
            }
            setToOneSlot(*target, inverse.slot, object._primaryKey);
        }
    } else if (!inverse.hidden) {
        // The owners' to-many sets are read from this column; to observers they changed.
        if (auto previous = living(_states[relationship.destinationIndex], oldKey))
            noteUpdated(*previous);
        // The owner is only noted for the report, without willChange: its own row does not change,
        // so it has nothing to save. A previous owner that is not in memory is not loaded for
        // this.
        if (target)
            noteUpdated(*target);
    }
    setToOneSlot(object, relationship.slot, newKey);
}

std::vector<std::shared_ptr<ManagedObject>> Context::members(ManagedObject& object,
    const RelationshipDescription& relationship)
{
    // This kind of to-many set is never stored on the object. It is fetched anew on each call,
    // with unsaved changes to the members' columns included.
    if (relationship.storage == RelationshipStorage::InverseColumn)
        return referencing(relationship.destinationIndex, inverseOf(relationship).slot, object._primaryKey);
    std::vector<std::shared_ptr<ManagedObject>> result;
    for (auto key : joinSet(object, relationship).keys) {
        if (auto member = objectWithKey(relationship.destinationIndex, key))
            result.push_back(std::move(member));
    }
    return result;
}

void Context::addMember(ManagedObject& object, const RelationshipDescription& relationship,
    const std::shared_ptr<ManagedObject>& target)
{
    if (!target || !acceptsTarget(object, relationship, target))
        return;
    const auto& inverse = inverseOf(relationship);
    // The link lives in the target's column, so adding a member moves it: a target owned by 3 and
    // added to 5 has its slot changed from 3 to 5 and leaves the first set.
    if (relationship.storage == RelationshipStorage::InverseColumn) {
        setDestination(*target, inverse, object.shared_from_this());
        return;
    }
    // Adding a member twice does nothing, so neither object is marked as changed or reported.
    if (joinSet(object, relationship).keys.contains(target->_primaryKey))
        return;
    insertJoinKey(object, relationship, target->_primaryKey);
    insertJoinKey(*target, inverse, object._primaryKey);
}

void Context::removeMember(ManagedObject& object, const RelationshipDescription& relationship,
    const std::shared_ptr<ManagedObject>& target)
{
    if (!target || !acceptsTarget(object, relationship, target))
        return;
    const auto& inverse = inverseOf(relationship);
    if (relationship.storage == RelationshipStorage::InverseColumn) {
        // Without this check, removing an object that belongs to another owner would cut that
        // other link.
        if (target->_toOne[inverse.slot] == object._primaryKey)
            setDestination(*target, inverse, nullptr);
        return;
    }
    if (!joinSet(object, relationship).keys.contains(target->_primaryKey))
        return;
    eraseJoinKey(object, relationship, target->_primaryKey);
    eraseJoinKey(*target, inverse, object._primaryKey);
}

// Both sides of a join set are read before either changes, so a set that was never read
// has no unsaved change and the file's rows are the whole truth about it.
ManagedObject::JoinSet& Context::joinSet(ManagedObject& object, const RelationshipDescription& relationship)
{
    auto& set = object._joinSets[relationship.slot];
    if (set.loaded)
        return set;
    // From here on the keys in memory are used, and the file is not asked again until a rollback
    // resets the set.
    set.loaded = true;
    const auto& mapping = _store->mapping(object._entity->index());
    auto statement = _store->database().statement(mapping.joinKeys(relationship.slot));
    if (!statement) {
        foundation::log("{}.{} could not be read: {}", object._entity->name(), relationship.name,
            _store->database().lastError("reading a relationship").description());
        return set;
    }
    statement->bindInteger(1, object._primaryKey);
    while (statement->step() == SQLiteStatement::Step::Row)
        set.keys.insert(statement->columnInteger(0));
    return set;
}

void Context::insertJoinKey(ManagedObject& object, const RelationshipDescription& relationship, int64_t key)
{
    // The set is read before the key goes in. Were it filled first, the rows loaded later would
    // mix with unsaved changes.
    auto& set = joinSet(object, relationship);
    willChange(object);
    set.keys.insert(key);
    set.changed = true;
    noteUpdated(object);
}

void Context::eraseJoinKey(ManagedObject& object, const RelationshipDescription& relationship, int64_t key)
{
    auto& set = joinSet(object, relationship);
    // A missing key leaves the object clean and unreported. This also covers a link whose two
    // sides are the same set, where the second erase finds nothing left to do.
    if (!set.keys.contains(key))
        return;
    willChange(object);
    set.keys.erase(key);
    set.changed = true;
    noteUpdated(object);
}

// The step from clean to updated, taken once per save cycle; inserted, updated and deleted objects
// return at once. Call it before touching any value, since the snapshot and the pending index both
// start from the saved values.
void Context::willChange(ManagedObject& object)
{
    if (object._state != ManagedObject::State::Clean)
        return;
    takeSnapshot(object);
    object._state = ManagedObject::State::Updated;
    retain(object);
    auto& state = stateOf(object);
    state.updated.insert(&object);
    state.pending.add(object);
}

// Attributes are only given empty places here, and setAttribute fills each one when it is first
// overwritten. To-one keys are small and are copied at once. Join sets are left out, because
// restore has them read again from the file.
void Context::takeSnapshot(ManagedObject& object)
{
    object._snapshot = std::make_unique<ManagedObject::Snapshot>();
    object._snapshot->attributes.resize(object._attributes.size());
    object._snapshot->toOne = object._toOne;
}

// Changes one side only; callers look after the inverse. Deleted objects are no longer in the
// pending index, so for them the slot changes without a pending update or a report.
void Context::setToOneSlot(ManagedObject& object, size_t slot, int64_t key)
{
    int64_t previous = object._toOne[slot];
    if (previous == key)
        return;
    bool tracked = object._state != ManagedObject::State::Deleted;
    if (tracked) {
        willChange(object);
        stateOf(object).pending.change(object, {true, slot}, keyValue(previous), keyValue(key));
    }
    object._toOne[slot] = key;
    if (tracked)
        noteUpdated(object);
}

// MARK: - Fetching

std::vector<std::shared_ptr<ManagedObject>> Context::executeFetchRequest(const FetchRequest& request,
    std::optional<foundation::Error>* error)
{
    auto entity = model().entity(request.entityName);
    if (!entity) {
        if (error)
            *error = makeDataError(DataErrorCode::InvalidFetchRequest,
                fmt::format("the store has no entity \"{}\"", request.entityName));
        return {};
    }
    const auto& mapping = _store->mapping(entity->index());
    // Both compile steps check the request against the entity before any SQL runs; if either
    // yields nothing, the fetch stops with an empty result.
    auto predicate = CompiledPredicate::compile(request.predicate, *entity, mapping, error);
    if (!predicate)
        return {};
    auto ordering = FetchOrdering::compile(request.sortDescriptors, *entity, mapping, error);
    if (!ordering)
        return {};
    return fetch(entity->index(), *predicate, *ordering, request.fetchLimit, error);
}

// Answers from the file and from memory together. Rows of clean or unloaded objects come in SQL
// order, unsaved objects that match are sorted apart, and both parts are merged before the limit
// is applied. A limit of 0 means no limit.
std::vector<std::shared_ptr<ManagedObject>> Context::fetch(size_t entityIndex, const CompiledPredicate& predicate,
    const FetchOrdering& ordering, size_t limit, std::optional<foundation::Error>* error)
{
    auto& state = _states[entityIndex];
    const auto& mapping = _store->mapping(entityIndex);
    auto& database = _store->database();
    // Saved rows with unsaved changes are judged in memory below; asking the file for that
    // many more rows keeps the limit right when they drop out.
    size_t changedRows = state.updated.size() + state.deleted.size();
    auto sql = fmt::format("SELECT {} FROM {} WHERE {} ORDER BY {}{}", mapping.selectList(), mapping.table(),
        predicate.sql(), ordering.sql(), limit ? " LIMIT ?" : "");
    auto statement = database.statement(sql);
    auto failed = [&](std::string_view doing) {
        if (error)
            *error = database.lastError(doing);
        return std::vector<std::shared_ptr<ManagedObject>>();
    };
    if (!statement)
        return failed("preparing a fetch");
    // SQLite numbers its parameters from 1. The predicate's values come first and the limit last,
    // in the order of the question marks in the text.
    int parameter = 1;
    for (const auto& value : predicate.bindings())
        statement->bind(parameter++, value);
    // With a limit of 10, two updated objects and one deleted, 13 rows are asked for. At most 3 of
    // them can be skipped, so 10 usable rows remain if the file has that many. Inserted objects
    // have no rows and are not counted.
    if (limit)
        statement->bindInteger(parameter, int64_t(limit + changedRows));

    std::vector<std::shared_ptr<ManagedObject>> results;
    for (;;) {
        auto step = statement->step();
        if (step == SQLiteStatement::Step::Done)
            break;
        if (step == SQLiteStatement::Step::Failed)
            return failed("fetching");
        int64_t key = statement->columnInteger(0);
        auto object = living(state, key);
        // Keeps one object per row: an unknown key makes a new object, a clean one is returned as
        // it stands without taking values from the row. Updated and deleted objects are skipped,
        // since the file's values for them are out of date.
        if (!object)
            results.push_back(materialize(state, *statement, key));
        else if (object->_state == ManagedObject::State::Clean)
            results.push_back(std::move(object));
    }
    statement.reset();

    // Kept as a count and not as an iterator, because the additions below may reallocate the
    // vector.
    size_t fromFile = results.size();
    auto consider = [&](ManagedObject* object) {
        if (object->_state != ManagedObject::State::Deleted && predicate.evaluate(*object))
            results.push_back(object->shared_from_this());
    };
    const auto& equality = predicate.indexedEquality();
    // Every match satisfies this equality, so looking up its value in the pending index misses
    // none. For the members of owner 7, only unsaved objects whose slot holds 7 are looked at. The
    // whole predicate is still evaluated, as the equality may be just one part of it.
    if (equality && state.pending.covers(equality->slot)) {
        if (auto candidates = state.pending.find(equality->slot, equality->value)) {
            for (auto object : *candidates)
                consider(object);
        }
    } else {
        for (auto object : state.inserted)
            consider(object);
        for (auto object : state.updated)
            consider(object);
    }
    // The first part is already in order, so only the tail needs sorting. File keys 2, 5 and
    // unsaved keys 4, 1 become 2, 5, 1, 4 and then 1, 2, 4, 5. This relies on the comparison
    // agreeing with the SQL ordering.
    if (results.size() > fromFile) {
        auto middle = results.begin() + std::ptrdiff_t(fromFile);
        std::sort(middle, results.end(), ordering);
        std::inplace_merge(results.begin(), middle, results.end(), ordering);
    }
    // Cut only after merging, since an unsaved object may belong ahead of rows from the file.
    if (limit && results.size() > limit)
        results.resize(limit);
    return results;
}

// Finds the objects whose to-one slot holds the key, without a limit. Going through fetch makes
// unsaved links count: an object just moved to another owner is found there and no longer under
// its old one. A failed read is logged and gives an empty list.
std::vector<std::shared_ptr<ManagedObject>> Context::referencing(size_t entityIndex, size_t toOneSlot, int64_t key)
{
    const auto& mapping = _store->mapping(entityIndex);
    auto ordering = FetchOrdering::compile({}, *_states[entityIndex].entity, mapping, nullptr);
    std::optional<foundation::Error> error;
    auto result = fetch(entityIndex, CompiledPredicate::referencing(mapping, toOneSlot, key), *ordering, 0, &error);
    if (error)
        foundation::log("Related {} objects could not be read: {}", _states[entityIndex].entity->name(),
            error->description());
    return result;
}

std::shared_ptr<ManagedObject> Context::objectWithKey(size_t entityIndex, int64_t key)
{
    if (!key)
        return nullptr;
    auto& state = _states[entityIndex];
    if (auto object = living(state, key))
        return object->_state == ManagedObject::State::Deleted ? nullptr : object;
    auto statement = _store->database().statement(_store->mapping(entityIndex).selectByKey());
    if (!statement)
        return nullptr;
    statement->bindInteger(1, key);
    if (statement->step() != SQLiteStatement::Step::Row)
        return nullptr;
    return materialize(state, *statement, key);
}

// Builds a clean object from the row at which the statement stands. Call it only when no living
// object has the key, because the new one replaces the registry entry. The registry holds it
// weakly, so the returned pointer is what keeps it alive.
std::shared_ptr<ManagedObject> Context::materialize(EntityState& state, const SQLiteStatement& row, int64_t key)
{
    const auto& entity = *state.entity;
    const auto& mapping = _store->mapping(entity.index());
    auto object = entity.makeObject();
    object->_entity = state.entity;
    object->_context = weak_from_this();
    object->_primaryKey = key;
    object->_state = ManagedObject::State::Clean;
    const auto& attributes = entity.attributes();
    object->_attributes.reserve(attributes.size());
    for (size_t index = 0; index < attributes.size(); ++index)
        object->_attributes.push_back(row.columnValue(mapping.firstAttributeColumn() + int(index), attributes[index].type));
    object->_toOne.resize(entity.toOneSlotCount());
    for (size_t slot = 0; slot < object->_toOne.size(); ++slot) {
        int column = mapping.firstToOneColumn() + int(slot);
        // The counterpart of keyValue: a null column is read as key 0. Join sets stay unread until
        // joinSet first needs them.
        object->_toOne[slot] = row.columnIsNull(column) ? 0 : row.columnInteger(column);
    }
    object->_joinSets.resize(entity.joinSetCount());
    state.registered.insert_or_assign(key, object);
    return object;
}

// MARK: - Saving and rolling back

bool Context::hasChanges() const
{
    // Counts objects touched, not values that differ: an attribute set back to its saved value
    // still leaves its object among the updated ones.
    return std::any_of(_states.begin(), _states.end(), [](const EntityState& state) {
        return !state.inserted.empty() || !state.updated.empty() || !state.deleted.empty();
    });
}

std::optional<foundation::Error> Context::save()
{
    if (!hasChanges())
        return std::nullopt;
    auto& database = _store->database();
    // Takes SQLite's write lock at the start, so a database locked by another writer is reported
    // before any change is written.
    if (auto error = database.execute("BEGIN IMMEDIATE"))
        return error;
    auto error = writeChanges();
    if (!error)
        error = database.execute("COMMIT");
    if (error) {
        // Nothing of this save reaches the file, and every change stays pending.
        if (database.inTransaction())
            database.execute("ROLLBACK");
        return error;
    }
    didSave();
    return std::nullopt;
}

// Writes all entities inside the transaction that save has opened and stops at the first error.
// The change sets are left alone here; didSave clears them only after the commit.
std::optional<foundation::Error> Context::writeChanges()
{
    ChangeWriter writer(*_store);
    for (auto& state : _states) {
        if (auto error = writer.write(*state.entity, byKey(state.inserted), byKey(state.updated), byKey(state.deleted)))
            return error;
    }
    return std::nullopt;
}

void Context::didSave()
{
    for (auto& state : _states) {
        // The values in memory now equal the file's, so the snapshot has no more use. Join sets
        // keep their keys and lose only the mark of being changed.
        auto settle = [](ManagedObject& object) {
            object._state = ManagedObject::State::Clean;
            object._snapshot.reset();
            for (auto& set : object._joinSets)
                set.changed = false;
        };
        for (auto object : state.inserted)
            settle(*object);
        for (auto object : state.updated)
            settle(*object);
        // A deleted object may still be held by callers. Detaching it makes owns refuse it from
        // now on, and its key leaves the registry.
        for (auto object : state.deleted) {
            auto key = object->_primaryKey;
            detach(*object);
            state.registered.erase(key);
        }
        state.inserted.clear();
        state.updated.clear();
        state.deleted.clear();
        state.pending.clear();
        // Saved objects that nobody else holds go now.
        std::exchange(state.retained, {});
    }
}

// Returns every object to its saved state without touching the file. Observers see the reverse of
// each change: inserted objects are reported as deleted, and deleted ones as inserted.
void Context::rollback()
{
    for (auto& state : _states) {
        for (auto object : state.inserted) {
            auto keep = object->shared_from_this();
            _turnChanges.noteDeleted(keep);
            detach(*object);
            state.registered.erase(object->_primaryKey);
        }
        for (auto object : state.updated) {
            restore(*object);
            _turnChanges.noteUpdated(object->shared_from_this());
        }
        for (auto object : state.deleted) {
            restore(*object);
            _turnChanges.noteInserted(object->shared_from_this());
        }
        state.inserted.clear();
        state.updated.clear();
        state.deleted.clear();
        state.pending.clear();
        // Must come after the loops and the clearing of the sets, whose bare pointers depend on
        // these references. The exchange empties the map before the old entries are destroyed, so
        // code run by an object's destruction finds it empty.
        std::exchange(state.retained, {});
    }
    scheduleReport();
}

void Context::restore(ManagedObject& object)
{
    if (object._snapshot) {
        auto& saved = object._snapshot->attributes;
        for (size_t index = 0; index < saved.size(); ++index) {
            // An empty place means that the attribute was never overwritten, so its current value
            // is still the saved one.
            if (saved[index])
                object._attributes[index] = std::move(*saved[index]);
        }
        object._toOne = std::move(object._snapshot->toOne);
        object._snapshot.reset();
    }
    // Read again from the file on next use, which holds exactly the saved links.
    for (auto& set : object._joinSets)
        set = {};
    object._state = ManagedObject::State::Clean;
}

// Cuts the object's tie to the context but leaves its primary key, which callers still use to
// erase the registry entry.
void Context::detach(ManagedObject& object)
{
    object._state = ManagedObject::State::Detached;
    object._context.reset();
    object._snapshot.reset();
}

// MARK: - Change reports

void Context::noteUpdated(ManagedObject& object)
{
    _turnChanges.noteUpdated(object.shared_from_this());
    scheduleReport();
}

// Many changes share one report: while one is scheduled, further calls return at once. The weak
// reference keeps a waiting report from prolonging the context's life.
void Context::scheduleReport()
{
    if (_reportScheduled || _turnChanges.empty())
        return;
    _reportScheduled = true;
    foundation::RunLoop::main().performAtEndOfTurn([weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->reportChanges();
    });
}

void Context::reportChanges()
{
    // Cleared before observers run, so that a change made by an observer can schedule another
    // report.
    _reportScheduled = false;
    if (_turnChanges.empty())
        return;
    // Moved out before posting: what observers change meanwhile gathers in _turnChanges for the
    // next report and does not alter the one being delivered. Resetting it afterwards drops the
    // references that the report holds.
    _reportedChanges = _turnChanges.take();
    _observers.post(kChangesNotification, this);
    _reportedChanges = {};
}

// The block gets a reference to _reportedChanges, which is emptied once the post returns, so it
// must copy what it wants to keep. The context owns _observers, and a strong reference to itself
// in the stored callback would keep it alive for good.
foundation::ObservationToken Context::addChangeObserver(std::function<void(const ContextChanges&)> block)
{
    return _observers.addObserver(kChangesNotification, this,
        [weak = weak_from_this(), block = std::move(block)](const foundation::Notification&) {
            auto self = weak.lock();
            if (self && block)
                block(self->_reportedChanges);
        });
}

} // namespace data
