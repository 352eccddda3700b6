/*
 * Turns lists of objects into prepared statements whose SQL comes from the entity's table mapping,
 * binding each object's primary key, attributes and to-one keys by position. The steps of a write
 * run in a fixed order, and the first error skips the rest and goes back to the caller. Nothing is
 * undone here, so the surrounding transaction has to deal with rows already written.
 */
#include "platform/data/ChangeWriter.h"

#include "platform/data/ManagedObject.h"
#include "platform/data/SQLiteDatabase.h"
#include "platform/data/Store.h"

namespace data {

ChangeWriter::ChangeWriter(Store& store)
    : _store(store)
{
}

std::optional<foundation::Error> ChangeWriter::write(const EntityDescription& entity,
    const std::vector<ManagedObject*>& inserted, const std::vector<ManagedObject*>& updated,
    const std::vector<ManagedObject*>& deleted)
{
    auto& database = _store.database();
    const auto& mapping = _store.mapping(entity.index());
    // Runs one statement per object, reusing it from row to row.
    auto forEach = [&](const std::string& sql, const std::vector<ManagedObject*>& objects, auto bind)
        -> std::optional<foundation::Error> {
        // Checked before preparing, so an empty group costs no statement and a mapping with no SQL
        // for this step counts as nothing to write.
        if (objects.empty() || sql.empty())
            return std::nullopt;
        auto statement = database.statement(sql);
        if (!statement)
            return database.lastError("preparing a save");
        for (auto object : objects) {
            bind(*statement, *object);
            if (auto error = database.run(*statement))
                return error;
            // Rewinds the statement so that the next object can bind its own values and run it
            // again.
            statement->reset();
        }
        return std::nullopt;
    };
    // Binds attributes, then to-one keys, in slot order, and returns the next free parameter. The
    // mapping's SQL must list its columns in this same order.
    auto bindRow = [](SQLiteStatement& statement, const ManagedObject& object, int first) {
        int parameter = first;
        for (const auto& value : object._attributes)
            statement.bind(parameter++, value);
        for (auto key : object._toOne) {
            // A key of 0 means the relationship is empty and is stored as NULL, which is what the
            // IS NULL tests of a compiled predicate look for.
            if (key)
                statement.bindInteger(parameter++, key);
            else
                statement.bindNull(parameter++);
        }
        return parameter;
    };
    auto error = forEach(mapping.insertRow(), inserted, [&](SQLiteStatement& statement, const ManagedObject& object) {
        // An insert takes the primary key first, so the columns start at parameter 2.
        statement.bindInteger(1, object._primaryKey);
        bindRow(statement, object, 2);
    });
    if (!error) {
        error = forEach(mapping.updateRow(), updated, [&](SQLiteStatement& statement, const ManagedObject& object) {
            // bindRow runs first, as an argument, and its result places the primary key after the
            // columns. With three attributes and two to-one keys the columns take 1 to 5 and the
            // key takes 6.
            statement.bindInteger(bindRow(statement, object, 1), object._primaryKey);
        });
    }
    if (!error)
        error = writeJoinSets(entity, {&inserted, &updated, &deleted});
    if (!error) {
        error = forEach(mapping.deleteRow(), deleted, [](SQLiteStatement& statement, const ManagedObject& object) {
            statement.bindInteger(1, object._primaryKey);
        });
    }
    return error;
}

// The owning side's sets that changed are written whole: its rows go, the current ones
// come back.
std::optional<foundation::Error> ChangeWriter::writeJoinSets(const EntityDescription& entity,
    std::initializer_list<const std::vector<ManagedObject*>*> groups)
{
    auto& database = _store.database();
    const auto& mapping = _store.mapping(entity.index());
    for (const auto& relationship : entity.relationships()) {
        // Only the owning side writes the join table; otherwise a set changed on both sides would
        // be written twice.
        if (relationship.storage != RelationshipStorage::JoinTable || !relationship.ownsJoinTable)
            continue;
        for (auto group : groups) {
            for (auto object : *group) {
                const auto& set = object->_joinSets[relationship.slot];
                // The flag is only read here, not cleared.
                if (!set.changed)
                    continue;
                auto clear = database.statement(mapping.joinDelete(relationship.slot));
                if (!clear)
                    return database.lastError("preparing a relationship update");
                clear->bindInteger(1, object->_primaryKey);
                if (auto error = database.run(*clear))
                    return error;
                // Drops the statement itself, unlike add->reset() below, which only rewinds it for
                // the next key.
                clear.reset();
                auto add = database.statement(mapping.joinInsert(relationship.slot));
                if (!add)
                    return database.lastError("preparing a relationship update");
                // Object 7 with keys 4 and 9 gets the rows (7, 4) and (7, 9); an empty set leaves
                // just the deletion.
                for (auto key : set.keys) {
                    add->bindInteger(1, object->_primaryKey);
                    add->bindInteger(2, key);
                    if (auto error = database.run(*add))
                        return error;
                    add->reset();
                }
            }
        }
    }
    return std::nullopt;
}

} // namespace data
