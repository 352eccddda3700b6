#pragma once

#include "platform/data/EntityDescription.h"
#include "platform/data/Predicate.h"
#include "platform/foundation/Error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace data {

class ManagedObject;
class TableMapping;

// A predicate checked against one entity and turned into both forms that a fetch needs:
// a WHERE clause with its values to bind (for the saved rows) and an evaluation in memory
// (for the unsaved changes). Every term yields true or false, never SQL's unknown, so the
// two forms agree on every object, null values included.
class CompiledPredicate {
public:
    // A slot of an object: an attribute, or a to-one relationship's key.
    struct Slot {
        bool toOne = false;
        size_t index = 0;
    };
    // An equality that every match satisfies, on a slot that the context indexes in
    // memory (a key attribute or a to-one relationship).
    struct Equality {
        Slot slot;
        foundation::Value value;
    };

    static std::optional<CompiledPredicate> compile(const Predicate& predicate, const EntityDescription& entity,
        const TableMapping& mapping, std::optional<foundation::Error>* error);
    // The rows whose to-one slot holds the key.
    static CompiledPredicate referencing(const TableMapping& mapping, size_t toOneSlot, int64_t key);

    const std::string& sql() const { return _sql; }
    const std::vector<foundation::Value>& bindings() const { return _bindings; }
    const std::optional<Equality>& indexedEquality() const { return _equality; }
    bool evaluate(const ManagedObject& object) const;

private:
    struct Term {
        Predicate::Node::Kind kind = Predicate::Node::Kind::True;
        Slot slot;
        Predicate::Operator op = Predicate::Operator::Equal;
        foundation::Value constant;
        std::vector<foundation::Value> list;
        bool listHasNil = false;
        std::vector<Term> operands;
    };
    class Compiler;

    static bool evaluate(const Term& term, const ManagedObject& object);
    static std::optional<Equality> findEquality(const Term& term, const EntityDescription& entity);

    Term _root;
    std::string _sql;
    std::vector<foundation::Value> _bindings;
    std::optional<Equality> _equality;
};

} // namespace data
