#pragma once

#include "platform/data/Predicate.h"

#include <string>
#include <utility>
#include <vector>

namespace data {

// The left side of a comparison: an attribute or a to-one relationship of the entity.
// Key("desc") == nullptr tests for nil; Key("author") == *author compares with an object.
class Key {
public:
    explicit Key(std::string name) : _name(std::move(name)) {}

    Predicate operator==(foundation::Value value) const;
    Predicate operator!=(foundation::Value value) const;
    Predicate operator<(foundation::Value value) const;
    Predicate operator<=(foundation::Value value) const;
    Predicate operator>(foundation::Value value) const;
    Predicate operator>=(foundation::Value value) const;
    Predicate operator==(const ManagedObject& object) const;
    Predicate operator!=(const ManagedObject& object) const;
    Predicate in(std::vector<foundation::Value> values) const;

private:
    std::string _name;
};

} // namespace data
