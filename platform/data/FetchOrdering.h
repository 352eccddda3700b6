#pragma once

#include "platform/data/EntityDescription.h"
#include "platform/data/SortDescriptor.h"
#include "platform/foundation/Error.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace data {

class ManagedObject;
class TableMapping;

// Sort descriptors checked against one entity, as an ORDER BY clause and as the same order
// in memory. Objects equal in every key are ordered by their row keys in the direction of
// the last descriptor, which lets an index on that key serve the whole order.
class FetchOrdering {
public:
    static std::optional<FetchOrdering> compile(const std::vector<SortDescriptor>& descriptors,
        const EntityDescription& entity, const TableMapping& mapping, std::optional<foundation::Error>* error);

    const std::string& sql() const { return _sql; }
    bool before(const ManagedObject& a, const ManagedObject& b) const;
    bool operator()(const std::shared_ptr<ManagedObject>& a, const std::shared_ptr<ManagedObject>& b) const
    {
        return before(*a, *b);
    }

private:
    struct SortKey {
        size_t attribute;
        bool ascending;
    };

    std::vector<SortKey> _keys;
    bool _primaryKeyAscending = true;
    std::string _sql;
};

} // namespace data
