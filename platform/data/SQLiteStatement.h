#pragma once

#include "platform/data/AttributeDescription.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace data {

struct StatementRelease;

// One prepared SQLite statement. Values are always bound, never written into the text.
// Made by SQLiteDatabase, which caches it by its text.
class SQLiteStatement {
public:
    enum class Step { Row, Done, Failed };

    // `result` receives SQLite's result code of the preparation.
    SQLiteStatement(sqlite3* database, std::string_view sql, int& result);
    ~SQLiteStatement();
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;

    bool isValid() const { return _statement != nullptr; }
    const std::string& sql() const { return _sql; }

    // Parameters count from 1. Dates are bound as seconds since 1970, Booleans as 0 or 1.
    // Text and data are not copied: the value must stay alive until the statement is reset.
    void bind(int index, const foundation::Value& value);
    void bindInteger(int index, int64_t value);
    void bindNull(int index);

    Step step();
    // Ready to run again, with no parameters bound.
    void reset();

    int columnCount() const;
    bool columnIsNull(int column) const;
    int64_t columnInteger(int column) const;
    std::string columnText(int column) const;
    // The column read as the attribute's kind; a stored value of another kind (a file
    // edited by hand) is converted, or read as null when it has no such reading.
    foundation::Value columnValue(int column, AttributeType type) const;

private:
    friend class SQLiteDatabase;
    friend struct StatementRelease;
    sqlite3_stmt* _statement = nullptr;
    std::string _sql;
    bool _inUse = false;
};

// Hands a statement back to the cache (reset, so that no read stays open) or frees an
// uncached one.
struct StatementRelease {
    bool owned = false;
    void operator()(SQLiteStatement* statement) const;
};
using StatementHandle = std::unique_ptr<SQLiteStatement, StatementRelease>;

} // namespace data
