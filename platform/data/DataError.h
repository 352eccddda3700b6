#pragma once

#include "platform/foundation/Error.h"

#include <string>

namespace data {

inline constexpr const char* kDataErrorDomain = "DataStoreErrorDomain";

// Codes of the errors that the store hands to its callers.
enum class DataErrorCode {
    // The model in code contradicts itself (an unknown destination, a mismatched inverse).
    InvalidModel = 1,
    // The file could not be opened, read or written (the SQLite result is in the user info
    // under "SQLiteResult").
    StoreFailure = 2,
    // The file holds a schema that the model cannot take over without losing data.
    IncompatibleStore = 3,
    // The fetch request names an unknown entity or key, or compares a key with a value of
    // the wrong kind.
    InvalidFetchRequest = 4,
    // Another connection holds the file's write lock.
    StoreBusy = 5,
};

foundation::Error makeDataError(DataErrorCode code, std::string description, foundation::Value userInfo = {});

} // namespace data
