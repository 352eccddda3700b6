#pragma once

#include "platform/data/Checkpointer.h"
#include "platform/data/SQLiteStatement.h"
#include "platform/data/StringHash.h"
#include "platform/foundation/Error.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

struct sqlite3;

namespace data {

// One SQLite connection with its cache of prepared statements. Owned by the store; used
// on the main thread only.
class SQLiteDatabase {
public:
    // Opens or creates the file in WAL mode. A commit has reached the system when it
    // returns, so a process that dies at any point leaves the last committed state; the
    // disk is synced only when the log is copied into the file, which a checkpointer does
    // on its own thread once the log has grown. Until
    // setKeepsJournalOnClose(false), closing leaves the write-ahead log where it is: SQLite
    // would otherwise delete it when it finds the file unreadable, and with it any commits
    // that it still holds.
    static std::unique_ptr<SQLiteDatabase> open(const std::filesystem::path& path,
        std::optional<foundation::Error>* error);
    ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    // Runs statements that take no values: schema changes built from the model's names,
    // and transaction control.
    std::optional<foundation::Error> execute(std::string_view sql);
    // The statement for this text, prepared once and reset when the handle goes; nullptr
    // when it does not prepare (see lastError).
    StatementHandle statement(std::string_view sql);
    // Runs a statement that returns no rows and reports a failure as an error.
    std::optional<foundation::Error> run(SQLiteStatement& statement);

    // The connection's last failure, with SQLite's code in the user info.
    foundation::Error lastError(std::string_view doing) const;
    bool inTransaction() const;
    void setKeepsJournalOnClose(bool keeps);

private:
    SQLiteDatabase(sqlite3* handle, const std::filesystem::path& path);
    static int logGrew(void* database, sqlite3* handle, const char* name, int pages);

    sqlite3* _handle;
    std::unique_ptr<Checkpointer> _checkpointer;
    StringMap<std::unique_ptr<SQLiteStatement>> _statements;
};

} // namespace data
