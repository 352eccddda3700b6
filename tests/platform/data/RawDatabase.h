#pragma once

#include <filesystem>
#include <string>

struct sqlite3;

namespace data_testing {

// A second connection to a store file, standing in for another program that damages or
// locks it.
class RawDatabase {
public:
    explicit RawDatabase(const std::filesystem::path& path);
    ~RawDatabase();
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    // Runs the statements; false (with the message in lastError) when one fails.
    bool execute(const std::string& sql);
    // The first column of the first row as a number; -1 when there is none.
    long long integer(const std::string& sql);
    std::string lastError() const;

private:
    sqlite3* _handle = nullptr;
};

} // namespace data_testing
