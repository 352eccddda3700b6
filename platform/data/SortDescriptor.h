#pragma once

#include <string>

namespace data {

// One key of a fetch's order. Nulls come first when ascending and last when descending.
struct SortDescriptor {
    std::string key;
    bool ascending = true;
};

} // namespace data
