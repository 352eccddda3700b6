/*
 * Wraps one prepared SQLite statement: values are bound, step moves from row to row, and the
 * column functions read the current row. StatementRelease ends a use by deleting the statement or
 * resetting it for the next caller. Parameters are numbered from 1 and columns from 0, as in
 * SQLite. SQLite's column pointers last only until the next step or reset, so text and blobs are
 * copied out.
 */
#include "platform/data/SQLiteStatement.h"

#include "platform/data/ValueSemantics.h"

#include <sqlite3.h>

namespace data {

using foundation::Value;

SQLiteStatement::SQLiteStatement(sqlite3* database, std::string_view sql, int& result)
    : _sql(sql)
{
    // The flag tells SQLite to expect a statement that is kept for long and reused.
    result = sqlite3_prepare_v3(database, _sql.data(), int(_sql.size()), SQLITE_PREPARE_PERSISTENT, &_statement,
        nullptr);
    if (result != SQLITE_OK) {
        sqlite3_finalize(_statement);
        _statement = nullptr;
    }
}

SQLiteStatement::~SQLiteStatement()
{
    sqlite3_finalize(_statement);
}

void SQLiteStatement::bind(int index, const Value& value)
{
    // Text and blobs are bound with SQLITE_STATIC, so SQLite reads the caller's bytes in place:
    // the value has to stay alive and unchanged until the statement is reset. Types without a case
    // here are stored as NULL.
    switch (value.type()) {
    case Value::Type::Boolean:
    case Value::Type::Integer:
        sqlite3_bind_int64(_statement, index, value.integerValue());
        return;
    case Value::Type::Real:
        sqlite3_bind_double(_statement, index, value.doubleValue());
        return;
    case Value::Type::Date:
        sqlite3_bind_double(_statement, index, value.date()->timeIntervalSince1970());
        return;
    case Value::Type::String: {
        const auto& text = *value.string();
        sqlite3_bind_text64(_statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        return;
    }
    case Value::Type::Data: {
        // An empty container's data() may be a null pointer, which SQLite would bind as NULL
        // whatever the length.
        const auto& bytes = *value.data();
        // A zero-length blob still has to read back as data, not as null.
        sqlite3_bind_blob64(_statement, index, bytes.empty() ? "" : static_cast<const void*>(bytes.data()),
            bytes.size(), SQLITE_STATIC);
        return;
    }
    default:
        sqlite3_bind_null(_statement, index);
        return;
    }
}

void SQLiteStatement::bindInteger(int index, int64_t value)
{
    sqlite3_bind_int64(_statement, index, value);
}

void SQLiteStatement::bindNull(int index)
{
    sqlite3_bind_null(_statement, index);
}

SQLiteStatement::Step SQLiteStatement::step()
{
    switch (sqlite3_step(_statement)) {
    case SQLITE_ROW:
        return Step::Row;
    case SQLITE_DONE:
        return Step::Done;
    default:
        return Step::Failed;
    }
}

void SQLiteStatement::reset()
{
    // sqlite3_reset keeps the bindings, so they are cleared separately; otherwise static pointers
    // could outlast their values, and a parameter left unbound would reuse the previous caller's
    // value.
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
}

int SQLiteStatement::columnCount() const
{
    return sqlite3_column_count(_statement);
}

bool SQLiteStatement::columnIsNull(int column) const
{
    return sqlite3_column_type(_statement, column) == SQLITE_NULL;
}

int64_t SQLiteStatement::columnInteger(int column) const
{
    // NULL reads as 0 here; columnIsNull tells them apart.
    return sqlite3_column_int64(_statement, column);
}

std::string SQLiteStatement::columnText(int column) const
{
    // The text is fetched before its length, because fetching may convert the value and
    // sqlite3_column_bytes then measures the result. Passing the length keeps embedded zero bytes.
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(_statement, column))) : std::string();
}

Value SQLiteStatement::columnValue(int column, AttributeType type) const
{
    // Read before any getter, since the reported type is undefined once SQLite has converted the
    // value.
    int storage = sqlite3_column_type(_statement, column);
    if (storage == SQLITE_NULL)
        return Value();
    switch (type) {
    case AttributeType::String:
        if (storage == SQLITE_TEXT)
            return Value(columnText(column));
        break;
    case AttributeType::Integer:
        if (storage == SQLITE_INTEGER)
            return Value(int64_t(sqlite3_column_int64(_statement, column)));
        break;
    case AttributeType::Boolean:
        if (storage == SQLITE_INTEGER)
            return Value(sqlite3_column_int64(_statement, column) != 0);
        break;
    case AttributeType::Real:
        if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)
            return Value(sqlite3_column_double(_statement, column));
        break;
    case AttributeType::Date:
        if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)
            return Value(foundation::Date::fromTimeIntervalSince1970(sqlite3_column_double(_statement, column)));
        return Value();
    case AttributeType::Data:
        if (storage == SQLITE_BLOB) {
            auto bytes = static_cast<const uint8_t*>(sqlite3_column_blob(_statement, column));
            auto size = size_t(sqlite3_column_bytes(_statement, column));
            return Value(foundation::Data(bytes, bytes + size));
        }
        return Value();
    }
    // Reached when the storage does not suit the declared type, such as text in an Integer column.
    // coerceValue then decides, and a refusal reads as null. Blobs give null without being tried,
    // and mismatched Date and Data columns have already returned null above.
    Value stored;
    switch (storage) {
    case SQLITE_INTEGER:
        stored = Value(int64_t(sqlite3_column_int64(_statement, column)));
        break;
    case SQLITE_FLOAT:
        stored = Value(sqlite3_column_double(_statement, column));
        break;
    case SQLITE_TEXT:
        stored = Value(columnText(column));
        break;
    default:
        return Value();
    }
    return coerceValue(std::move(stored), type).value_or(Value());
}

void StatementRelease::operator()(SQLiteStatement* statement) const
{
    if (!statement)
        return;
    // An owned statement was prepared outside the cache because the cached one was busy, so it is
    // deleted. A cached one is reset first, which ends an unfinished query, and only then marked
    // free for the next caller.
    if (owned) {
        delete statement;
        return;
    }
    statement->reset();
    statement->_inUse = false;
}

} // namespace data
