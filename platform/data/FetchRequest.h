#pragma once

#include "platform/data/Predicate.h"
#include "platform/data/SortDescriptor.h"

#include <cstddef>
#include <string>
#include <vector>

namespace data {

// What to fetch: the objects of one entity that match the predicate, in the order of the
// sort descriptors (objects equal in every key keep the order of their keys, following the
// last descriptor's direction), at most `fetchLimit` of them (0: all).
struct FetchRequest {
    std::string entityName {};
    Predicate predicate {};
    std::vector<SortDescriptor> sortDescriptors {};
    size_t fetchLimit = 0;
};

} // namespace data
