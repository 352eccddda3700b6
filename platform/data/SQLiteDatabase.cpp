#include "platform/data/SQLiteDatabase.h"

#include "platform/data/DataError.h"

#include <fmt/format.h>
#include <sqlite3.h>

namespace data {

namespace {

// Statements are keyed by their text; predicates with lists of many lengths make many
// texts, so the cache is emptied now and then rather than growing for the whole run.
constexpr size_t kStatementCacheLimit = 256;
// SQLite's own point for copying the log back (about 4 MB of pages).
constexpr int kCheckpointPages = 1000;
// Saves that come faster than the checkpointer can copy keep the log from starting over;
// past this (about 40 MB) a commit copies it itself, as SQLite would at every commit.
constexpr int kInlineCheckpointPages = 10 * kCheckpointPages;

DataErrorCode codeForResult(int result)
{
    switch (result & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DataErrorCode::StoreBusy;
    default:
        return DataErrorCode::StoreFailure;
    }
}

} // namespace

SQLiteDatabase::SQLiteDatabase(sqlite3* handle, const std::filesystem::path& path)
    : _handle(handle)
    , _checkpointer(std::make_unique<Checkpointer>(path))
{
}

// The checkpointer's connection closes first, so this one, the last, copies what is left
// when the store goes.
SQLiteDatabase::~SQLiteDatabase()
{
    _checkpointer.reset();
    _statements.clear();
    sqlite3_close_v2(_handle);
}

int SQLiteDatabase::logGrew(void* database, sqlite3* handle, const char* name, int pages)
{
    if (pages >= kInlineCheckpointPages)
        sqlite3_wal_checkpoint_v2(handle, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    else if (pages >= kCheckpointPages)
        static_cast<SQLiteDatabase*>(database)->_checkpointer->request();
    return SQLITE_OK;
}

std::unique_ptr<SQLiteDatabase> SQLiteDatabase::open(const std::filesystem::path& path,
    std::optional<foundation::Error>* error)
{
    sqlite3* handle = nullptr;
    int result = sqlite3_open_v2(path.c_str(), &handle,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<SQLiteDatabase> database(new SQLiteDatabase(handle, path));
    if (result != SQLITE_OK) {
        if (error)
            *error = database->lastError("opening the store");
        return nullptr;
    }
    sqlite3_extended_result_codes(handle, 1);
    database->setKeepsJournalOnClose(true);
    // The first statement reads the file's header, so a file that is not a database
    // fails here rather than at the first fetch.
    auto mode = database->statement("PRAGMA journal_mode=WAL");
    if (!mode || mode->step() != SQLiteStatement::Step::Row || mode->columnText(0) != "wal") {
        if (error)
            *error = database->lastError("switching the store to write-ahead logging");
        return nullptr;
    }
    mode.reset();
    // In place of SQLite's checkpoints inside the commit, which would sync on this thread.
    sqlite3_wal_hook(handle, &SQLiteDatabase::logGrew, database.get());
    for (auto pragma : {"PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=OFF"}) {
        if (auto failure = database->execute(pragma)) {
            if (error)
                *error = std::move(failure);
            return nullptr;
        }
    }
    return database;
}

std::optional<foundation::Error> SQLiteDatabase::execute(std::string_view sql)
{
    std::string text(sql);
    if (sqlite3_exec(_handle, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return lastError(text);
    return std::nullopt;
}

StatementHandle SQLiteDatabase::statement(std::string_view sql)
{
    auto cached = _statements.find(sql);
    if (cached != _statements.end()) {
        if (!cached->second->_inUse) {
            cached->second->_inUse = true;
            return StatementHandle(cached->second.get(), StatementRelease {false});
        }
        // The same text is already running further up (a fetch inside a fetch): give this
        // caller a statement of its own.
        int result = SQLITE_OK;
        auto statement = std::make_unique<SQLiteStatement>(_handle, sql, result);
        if (!statement->isValid())
            return StatementHandle(nullptr, StatementRelease {true});
        return StatementHandle(statement.release(), StatementRelease {true});
    }
    int result = SQLITE_OK;
    auto statement = std::make_unique<SQLiteStatement>(_handle, sql, result);
    if (!statement->isValid())
        return StatementHandle(nullptr, StatementRelease {true});
    if (_statements.size() >= kStatementCacheLimit)
        std::erase_if(_statements, [](const auto& entry) { return !entry.second->_inUse; });
    auto raw = statement.get();
    raw->_inUse = true;
    _statements.emplace(std::string(sql), std::move(statement));
    return StatementHandle(raw, StatementRelease {false});
}

std::optional<foundation::Error> SQLiteDatabase::run(SQLiteStatement& statement)
{
    if (statement.step() == SQLiteStatement::Step::Failed)
        return lastError(statement.sql());
    return std::nullopt;
}

foundation::Error SQLiteDatabase::lastError(std::string_view doing) const
{
    int result = _handle ? sqlite3_extended_errcode(_handle) : SQLITE_NOMEM;
    const char* message = _handle ? sqlite3_errmsg(_handle) : sqlite3_errstr(result);
    foundation::Dictionary info;
    info.set("SQLiteResult", foundation::Value(int64_t(result)));
    return makeDataError(codeForResult(result), fmt::format("{} failed: {}", doing, message), foundation::Value(std::move(info)));
}

void SQLiteDatabase::setKeepsJournalOnClose(bool keeps)
{
    int value = keeps ? 1 : 0;
    sqlite3_file_control(_handle, "main", SQLITE_FCNTL_PERSIST_WAL, &value);
}

bool SQLiteDatabase::inTransaction() const
{
    return sqlite3_get_autocommit(_handle) == 0;
}

} // namespace data
