#pragma once

#include "platform/data/Model.h"
#include "platform/data/TableMapping.h"
#include "platform/foundation/Error.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace data {

class SQLiteDatabase;

// One SQLite store file for a model: opened (or created) once, brought up to the model,
// and kept for the whole run. A file that cannot be opened or migrated is moved aside
// under a new name (never deleted), logged, and a fresh store is made in its place, so
// that the application always starts. Main thread only; one context per store.
class Store {
public:
    // nullptr, with the reason in `error`, only when not even a fresh file can be made
    // (or another connection holds the file locked, which is not the file's fault).
    static std::shared_ptr<Store> open(std::shared_ptr<const Model> model, std::filesystem::path path,
        std::optional<foundation::Error>* error = nullptr);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const std::shared_ptr<const Model>& model() const { return _model; }
    const std::filesystem::path& path() const { return _path; }
    // Where an unreadable file was moved to when this store was opened; empty otherwise.
    const std::filesystem::path& movedAsidePath() const { return _movedAsidePath; }

    // For the context.
    SQLiteDatabase& database() { return *_database; }
    const TableMapping& mapping(size_t entityIndex) const { return _mappings[entityIndex]; }
    // Keys are handed out at insertion, so an unsaved object already has its final key.
    int64_t nextPrimaryKey(size_t entityIndex) { return ++_lastKeys[entityIndex]; }

private:
    Store(std::shared_ptr<const Model> model, std::filesystem::path path, std::unique_ptr<SQLiteDatabase> database);
    static std::unique_ptr<SQLiteDatabase> connect(const Model& model, const std::filesystem::path& path,
        std::optional<foundation::Error>* error);
    std::optional<foundation::Error> readLastKeys();

    std::shared_ptr<const Model> _model;
    std::filesystem::path _path;
    std::filesystem::path _movedAsidePath;
    std::unique_ptr<SQLiteDatabase> _database;
    std::vector<TableMapping> _mappings;
    std::vector<int64_t> _lastKeys;
};

} // namespace data
