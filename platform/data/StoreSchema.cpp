/*
 * Brings a database file up to a model, or refuses it, inside one transaction. prepare opens the
 * transaction and runs a Migration, which checks or creates the bookkeeping tables, loads the
 * recorded kinds into _stored, and then walks the model's entities. takeOver decides for each
 * entity, attribute and visible relationship: an unknown one gets its storage and a row in
 * Z_SCHEMA, a known one must have the same kind. The first error ends the walk, and prepare rolls
 * back what was done.
 */
#include "platform/data/StoreSchema.h"

#include "platform/data/DataError.h"
#include "platform/data/Model.h"
#include "platform/data/SQLiteDatabase.h"
#include "platform/data/TableMapping.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <map>
#include <utility>

namespace data {

namespace {

// Compared for equality, so a file with a lower or a higher number is refused, and Store::open
// then moves it aside.
constexpr int64_t kFormatVersion = 1;

using StoredKinds = std::map<std::pair<std::string, std::string>, std::string>;

const char* columnType(AttributeType type)
{
    switch (type) {
    case AttributeType::String:
        return "TEXT";
    case AttributeType::Integer:
    case AttributeType::Boolean:
        return "INTEGER";
    case AttributeType::Real:
    case AttributeType::Date:
        return "REAL";
    case AttributeType::Data:
        return "BLOB";
    }
    return "";
}

std::string attributeKind(const AttributeDescription& attribute)
{
    return fmt::format("attribute:{}", attributeTypeName(attribute.type));
}

// The text is stored in the file and later compared as a whole. A to-one relationship to Folder
// gives to-one:Folder; a to-many one also carries its inverse or join table. Renaming anything
// that the text names makes an old file incompatible.
std::string relationshipKind(const Model& model, const RelationshipDescription& relationship)
{
    const auto& destination = model.entities()[relationship.destinationIndex];
    switch (relationship.storage) {
    case RelationshipStorage::Column:
        return fmt::format("to-one:{}", destination.name());
    case RelationshipStorage::InverseColumn:
        return fmt::format("to-many:{}:inverse:{}", destination.name(), relationship.inverse);
    case RelationshipStorage::JoinTable:
        return fmt::format("to-many:{}:join:{}", destination.name(), relationship.joinTable);
    }
    return {};
}

// SQLite index names are unique across the database, not per table, so the entity's name is part
// of it: title of Note gives Z_INDEX_Note.title, quoted because of the dot.
std::string indexName(const EntityDescription& entity, std::string_view column)
{
    return TableMapping::quoted(fmt::format("Z_INDEX_{}.{}", entity.name(), column));
}

// Keeps references to the database and the model, so both must outlive it. It opens no transaction
// itself: after an error the changes made so far stay pending until the caller rolls them back.
class Migration {
public:
    Migration(SQLiteDatabase& database, const Model& model)
        : _database(database)
        , _model(model)
    {
    }

    std::optional<foundation::Error> run()
    {
        if (auto error = prepareMetadata())
            return error;
        // Must come before any takeOver: with _stored empty, a known entity would look new and its
        // CREATE TABLE would fail on the existing table.
        if (auto error = readStoredKinds())
            return error;
        for (const auto& entity : _model.entities()) {
            if (auto error = migrate(entity))
                return error;
        }
        return std::nullopt;
    }

private:
    std::optional<foundation::Error> prepareMetadata()
    {
        auto tables = _database.statement("SELECT name FROM sqlite_master WHERE type = 'table'");
        if (!tables)
            return _database.lastError("reading the store's tables");
        bool hasMetadata = false;
        bool hasOtherTables = false;
        for (auto step = tables->step(); step != SQLiteStatement::Step::Done; step = tables->step()) {
            if (step == SQLiteStatement::Step::Failed)
                return _database.lastError("reading the store's tables");
            auto name = tables->columnText(0);
            if (name == "Z_METADATA")
                hasMetadata = true;
            else if (!name.starts_with("sqlite_"))
                hasOtherTables = true;
        }
        // Ends the read of sqlite_master before createMetadata adds tables to it.
        tables.reset();
        // An empty file passes and gets its tables; one with tables but no Z_METADATA is refused
        // before anything is written to it.
        if (!hasMetadata) {
            if (hasOtherTables)
                return makeDataError(DataErrorCode::IncompatibleStore, "the file is a database of something else");
            return createMetadata();
        }
        auto format = _database.statement("SELECT \"Z_VALUE\" FROM \"Z_METADATA\" WHERE \"Z_KEY\" = 'format'");
        if (!format)
            return _database.lastError("reading the store's format");
        if (format->step() != SQLiteStatement::Step::Row || format->columnInteger(0) != kFormatVersion)
            return makeDataError(DataErrorCode::IncompatibleStore, "the store's format is not one this version reads");
        return std::nullopt;
    }

    std::optional<foundation::Error> createMetadata()
    {
        for (auto sql : {
                 "CREATE TABLE \"Z_METADATA\" (\"Z_KEY\" TEXT PRIMARY KEY, \"Z_VALUE\")",
                 "CREATE TABLE \"Z_SCHEMA\" (\"Z_ENTITY\" TEXT NOT NULL, \"Z_PROPERTY\" TEXT NOT NULL, "
                 "\"Z_KIND\" TEXT NOT NULL, PRIMARY KEY (\"Z_ENTITY\", \"Z_PROPERTY\"))",
             }) {
            if (auto error = _database.execute(sql))
                return error;
        }
        auto insert = _database.statement("INSERT INTO \"Z_METADATA\" (\"Z_KEY\", \"Z_VALUE\") VALUES ('format', ?)");
        if (!insert)
            return _database.lastError("writing the store's format");
        insert->bindInteger(1, kFormatVersion);
        return _database.run(*insert);
    }

    std::optional<foundation::Error> readStoredKinds()
    {
        auto rows = _database.statement("SELECT \"Z_ENTITY\", \"Z_PROPERTY\", \"Z_KIND\" FROM \"Z_SCHEMA\"");
        if (!rows)
            return _database.lastError("reading the store's schema");
        for (auto step = rows->step(); step != SQLiteStatement::Step::Done; step = rows->step()) {
            if (step == SQLiteStatement::Step::Failed)
                return _database.lastError("reading the store's schema");
            _stored[{rows->columnText(0), rows->columnText(1)}] = rows->columnText(2);
        }
        return std::nullopt;
    }

    // Records the property, or checks it against the record. `create` adds what the file
    // lacks for it; it runs only for properties that the file has not seen.
    template <class Create>
    std::optional<foundation::Error> takeOver(const EntityDescription& entity, const std::string& property,
        const std::string& kind, Create create)
    {
        auto stored = _stored.find({entity.name(), property});
        if (stored != _stored.end()) {
            if (stored->second == kind)
                return std::nullopt;
            // Stored columns are not converted: a relationship recorded as to-one:Folder that now
            // reads to-one:Tag ends the migration here.
            return makeDataError(DataErrorCode::IncompatibleStore,
                fmt::format("{}.{} was stored as {} and is now {}", entity.name(), property, stored->second, kind));
        }
        // The storage comes first and the record second; both are in the caller's transaction, so
        // a failure in between leaves neither.
        if (auto error = create())
            return error;
        auto insert = _database.statement(
            "INSERT INTO \"Z_SCHEMA\" (\"Z_ENTITY\", \"Z_PROPERTY\", \"Z_KIND\") VALUES (?, ?, ?)");
        if (!insert)
            return _database.lastError("writing the store's schema");
        // bind does not copy text, so the values sit in an array that outlives the call to run.
        const foundation::Value row[] = {entity.name(), property, kind};
        for (int column = 0; column < 3; ++column)
            insert->bind(column + 1, row[column]);
        return _database.run(*insert);
    }

    std::optional<foundation::Error> migrate(const EntityDescription& entity)
    {
        TableMapping mapping(entity);
        // The entity itself is recorded under an empty property name, which no identifier can
        // equal. Its table starts with the key alone and the columns follow one by one, so a new
        // file and an old one take the same path.
        if (auto error = takeOver(entity, "", "entity", [&] {
                return _database.execute(fmt::format("CREATE TABLE {} (\"Z_PK\" INTEGER PRIMARY KEY)", mapping.table()));
            }))
            return error;
        for (size_t index = 0; index < entity.attributes().size(); ++index) {
            const auto& attribute = entity.attributes()[index];
            const auto& column = mapping.attributeColumn(index);
            if (auto error = takeOver(entity, attribute.name, attributeKind(attribute), [&] {
                    return _database.execute(fmt::format("ALTER TABLE {} ADD COLUMN {} {}", mapping.table(), column,
                        columnType(attribute.type)));
                }))
                return error;
            // Outside takeOver, so it runs at every opening: an attribute that becomes indexed
            // later gets its index without a change of kind. Clearing the flag leaves the index in
            // the file.
            if (attribute.indexed) {
                if (auto error = createIndex(entity, mapping, attribute.name, column))
                    return error;
            }
        }
        for (const auto& relationship : entity.relationships()) {
            if (relationship.hidden)
                continue;
            if (auto error = takeOver(entity, relationship.name, relationshipKind(_model, relationship),
                    [&] { return createStorage(mapping, relationship); }))
                return error;
            if (relationship.storage == RelationshipStorage::Column) {
                if (auto error = createIndex(entity, mapping, relationship.name, mapping.toOneColumn(relationship.slot)))
                    return error;
            }
        }
        return std::nullopt;
    }

    std::optional<foundation::Error> createStorage(const TableMapping& mapping, const RelationshipDescription& relationship)
    {
        switch (relationship.storage) {
        case RelationshipStorage::Column:
            return _database.execute(fmt::format("ALTER TABLE {} ADD COLUMN {} INTEGER", mapping.table(),
                mapping.toOneColumn(relationship.slot)));
        case RelationshipStorage::InverseColumn:
            return std::nullopt;
        case RelationshipStorage::JoinTable: {
            // The other side gets its Z_SCHEMA row but creates no table.
            if (!relationship.ownsJoinTable)
                return std::nullopt;
            auto table = TableMapping::quoted(relationship.joinTable);
            // The compound primary key admits a pair once and serves lookups by owner; WITHOUT
            // ROWID keeps the rows in that key's own tree instead of a second one.
            if (auto error = _database.execute(fmt::format("CREATE TABLE IF NOT EXISTS {} (\"Z_OWNER\" INTEGER NOT NULL, "
                                                           "\"Z_TARGET\" INTEGER NOT NULL, PRIMARY KEY (\"Z_OWNER\", "
                                                           "\"Z_TARGET\")) WITHOUT ROWID",
                    table)))
                return error;
            // The primary key starts with Z_OWNER and cannot serve a search by Z_TARGET alone,
            // which the non-owning side's join query does.
            return _database.execute(fmt::format("CREATE INDEX IF NOT EXISTS {} ON {} (\"Z_TARGET\")",
                TableMapping::quoted(relationship.joinTable + ".Z_TARGET"), table));
        }
        }
        return std::nullopt;
    }

    std::optional<foundation::Error> createIndex(const EntityDescription& entity, const TableMapping& mapping,
        std::string_view name, const std::string& column)
    {
        return _database.execute(
            fmt::format("CREATE INDEX IF NOT EXISTS {} ON {} ({})", indexName(entity, name), mapping.table(), column));
    }

    SQLiteDatabase& _database;
    const Model& _model;
    StoredKinds _stored;
};

} // namespace

std::optional<foundation::Error> StoreSchema::prepare(SQLiteDatabase& database, const Model& model)
{
    // Takes the write lock at once, so that no other connection can change the schema between
    // reading it and migrating it.
    if (auto error = database.execute("BEGIN IMMEDIATE"))
        return error;
    auto error = Migration(database, model).run();
    if (!error)
        error = database.execute("COMMIT");
    // SQLite ends the transaction itself after some errors, and a ROLLBACK without one would fail.
    // Its result is dropped so that the caller gets the first error.
    if (error && database.inTransaction())
        database.execute("ROLLBACK");
    return error;
}

} // namespace data
