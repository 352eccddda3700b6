/*
 * Opens a store file and, when that fails for a reason other than a lock, moves the file aside and
 * starts again with a fresh one. open calls connect, which also runs StoreSchema::prepare, so a
 * file that opens but cannot be migrated takes the same way as a broken one. The instance is built
 * after that, and readLastKeys must succeed before a caller gets it, since nextPrimaryKey counts
 * on from those numbers. Mappings and last keys share one index, the entity's position in the
 * model.
 */
#include "platform/data/Store.h"

#include "platform/data/DataError.h"
#include "platform/data/SQLiteDatabase.h"
#include "platform/data/StoreSchema.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

namespace data {

namespace {

// SQLite keeps a store in up to three files; they belong together wherever they go.
const char* const kCompanionSuffixes[] = {"", "-wal", "-shm", "-journal"};

std::filesystem::path withSuffix(const std::filesystem::path& path, std::string_view suffix)
{
    // Appends to the file name instead of adding a path component: a.db with -wal gives a.db-wal.
    auto result = path;
    result += std::string(suffix);
    return result;
}

bool anyFileExists(const std::filesystem::path& path)
{
    // A journal left without its main file counts too, since a fresh store of that name would meet
    // it.
    for (auto suffix : kCompanionSuffixes) {
        if (foundation::files::exists(withSuffix(path, suffix)))
            return true;
    }
    return false;
}

// Moves the store and its journal files under one new name; a stale journal left beside
// a fresh file would otherwise be read into it.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path)
{
    auto destination = foundation::files::uniqueSibling(path, "unreadable");
    for (auto suffix : kCompanionSuffixes) {
        auto from = withSuffix(path, suffix);
        if (foundation::files::exists(from) && !foundation::files::move(from, withSuffix(destination, suffix)))
            return std::nullopt;
    }
    return destination;
}

} // namespace

Store::Store(std::shared_ptr<const Model> model, std::filesystem::path path, std::unique_ptr<SQLiteDatabase> database)
    : _model(std::move(model))
    , _path(std::move(path))
    , _database(std::move(database))
{
    for (const auto& entity : _model->entities())
        _mappings.emplace_back(entity);
    _lastKeys.assign(_model->entities().size(), 0);
}

// Defined here, where SQLiteDatabase is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
Store::~Store() = default;

std::shared_ptr<Store> Store::open(std::shared_ptr<const Model> model, std::filesystem::path path,
    std::optional<foundation::Error>* error)
{
    auto fail = [&](foundation::Error failure) -> std::shared_ptr<Store> {
        foundation::log("The store {} cannot be used: {}", path.string(), failure.description());
        if (error)
            *error = std::move(failure);
        return nullptr;
    };
    if (!model)
        return fail(makeDataError(DataErrorCode::InvalidModel, "no model"));
    if (path.has_parent_path())
        foundation::files::createDirectories(path.parent_path());

    std::optional<foundation::Error> failure;
    std::filesystem::path movedAside;
    auto database = connect(*model, path, &failure);
    if (!database) {
        // A locked file is in use by another copy of the application, not broken.
        if (failure && failure->code() == int(DataErrorCode::StoreBusy))
            return fail(std::move(*failure));
        if (anyFileExists(path)) {
            auto destination = moveAside(path);
            if (!destination)
                return fail(std::move(*failure));
            movedAside = *destination;
            foundation::log("The store {} could not be opened ({}); it was moved to {} and a fresh store was made",
                path.string(), failure ? failure->description() : std::string(), movedAside.string());
        }
        // Clears the first attempt's reason, so that an error reported from here on belongs to the
        // fresh file.
        failure.reset();
        database = connect(*model, path, &failure);
        if (!database)
            return fail(failure.value_or(makeDataError(DataErrorCode::StoreFailure, "the store could not be made")));
    }
    // make_shared cannot reach the private constructor.
    std::shared_ptr<Store> store(new Store(std::move(model), std::move(path), std::move(database)));
    store->_movedAsidePath = std::move(movedAside);
    if (auto keysFailure = store->readLastKeys())
        return fail(std::move(*keysFailure));
    return store;
}

std::unique_ptr<SQLiteDatabase> Store::connect(const Model& model, const std::filesystem::path& path,
    std::optional<foundation::Error>* error)
{
    auto database = SQLiteDatabase::open(path, error);
    if (!database)
        return nullptr;
    if (auto failure = StoreSchema::prepare(*database, model)) {
        if (error)
            *error = std::move(failure);
        // The connection is destroyed on return, before open moves its files.
        return nullptr;
    }
    database->setKeepsJournalOnClose(false);
    return database;
}

std::optional<foundation::Error> Store::readLastKeys()
{
    for (size_t index = 0; index < _mappings.size(); ++index) {
        auto statement = _database->statement(_mappings[index].maxKey());
        // MAX gives one row even for an empty table, so a missing row means a failure. A highest
        // key of 41 makes 42 the next one handed out.
        if (!statement || statement->step() != SQLiteStatement::Step::Row)
            return _database->lastError("reading the store's keys");
        _lastKeys[index] = statement->columnInteger(0);
    }
    return std::nullopt;
}

} // namespace data
