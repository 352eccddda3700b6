/*
 * Opens its own SQLite connection to a store file and runs plain SQL on it, so that tests can
 * inspect or disturb the file beside the store under test.
 */
#include "tests/platform/data/RawDatabase.h"

#include <sqlite3.h>

namespace data_testing {

RawDatabase::RawDatabase(const std::filesystem::path& path)
{
    sqlite3_open_v2(path.c_str(), &_handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
}

RawDatabase::~RawDatabase()
{
    sqlite3_close_v2(_handle);
}

bool RawDatabase::execute(const std::string& sql)
{
    return sqlite3_exec(_handle, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

long long RawDatabase::integer(const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    long long result = -1;
    if (sqlite3_prepare_v2(_handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        result = sqlite3_column_int64(statement, 0);
    // Finalizing a null statement does nothing, so this line also serves the path where preparing
    // failed.
    sqlite3_finalize(statement);
    return result;
}

std::string RawDatabase::lastError() const
{
    return sqlite3_errmsg(_handle);
}

} // namespace data_testing
