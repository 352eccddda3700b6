/*
 * Compiles a predicate tree into two forms that must select the same objects: SQL text with its
 * bindings for rows in the file, and a tree of terms that evaluate() runs against objects in
 * memory. One walk builds both, resolving keys to slots and converting constants to the
 * attribute's type on the way. SQL's three-valued logic is the main hazard, so each test is
 * written to give 0 or 1 even for a NULL column. At the end findEquality picks out an equality, if
 * there is one, that can narrow a search.
 */
#include "platform/data/CompiledPredicate.h"

#include "platform/data/DataError.h"
#include "platform/data/ManagedObject.h"
#include "platform/data/TableMapping.h"
#include "platform/data/ValueSemantics.h"

#include <fmt/format.h>

namespace data {

using foundation::Value;
using Kind = Predicate::Node::Kind;
using Operator = Predicate::Operator;

namespace {

// compileComparison calls this for the four orderings only; it writes equality and inequality with
// IS and IS NOT instead.
const char* sqlOperator(Operator op)
{
    switch (op) {
    case Operator::Less:
        return "<";
    case Operator::LessOrEqual:
        return "<=";
    case Operator::Greater:
        return ">";
    case Operator::GreaterOrEqual:
        return ">=";
    default:
        return "=";
    }
}

bool isOrdering(Operator op)
{
    return op != Operator::Equal && op != Operator::NotEqual;
}

// Reads the sign of a three-way comparison: -1 satisfies NotEqual, Less and LessOrEqual.
bool holds(Operator op, int comparison)
{
    switch (op) {
    case Operator::Equal:
        return comparison == 0;
    case Operator::NotEqual:
        return comparison != 0;
    case Operator::Less:
        return comparison < 0;
    case Operator::LessOrEqual:
        return comparison <= 0;
    case Operator::Greater:
        return comparison > 0;
    case Operator::GreaterOrEqual:
        return comparison >= 0;
    }
    return false;
}

} // namespace

// Walks the nodes depth first, growing the terms, the SQL and the result's bindings together. Each
// placeholder must be appended in the same order as its binding, since they are matched by
// position alone. After an error all three are left half built, and the caller drops the result.
class CompiledPredicate::Compiler {
public:
    Compiler(const EntityDescription& entity, const TableMapping& mapping, CompiledPredicate& result)
        : _entity(entity)
        , _mapping(mapping)
        , _result(result)
    {
    }

    std::optional<foundation::Error> compile(const Predicate::Node& node, Term& term, std::string& sql)
    {
        // A starting value only: compileComparison may change it to Reference.
        term.kind = node.kind;
        switch (node.kind) {
        case Kind::True:
            sql += "1";
            return std::nullopt;
        case Kind::Comparison:
        case Kind::Reference:
            return compileComparison(node, term, sql);
        case Kind::In:
            return compileIn(node, term, sql);
        case Kind::And:
        case Kind::Or:
        case Kind::Not:
            return compileCombination(node, term, sql);
        }
        return invalid("an unknown kind of predicate");
    }

private:
    foundation::Error invalid(std::string_view what) const
    {
        return makeDataError(DataErrorCode::InvalidFetchRequest, fmt::format("{}: {}", _entity.name(), what));
    }

    // Resolves the key to an attribute or a to-one relationship.
    std::optional<foundation::Error> resolve(const std::string& key, Term& term, std::string& column)
    {
        // Attributes are looked up first, so an attribute wins over a relationship with the same
        // name.
        if (auto attribute = _entity.attributeIndex(key)) {
            term.slot = {false, *attribute};
            column = _mapping.attributeColumn(*attribute);
            return std::nullopt;
        }
        if (auto index = _entity.relationshipIndex(key)) {
            const auto& relationship = _entity.relationships()[*index];
            if (relationship.toMany)
                return invalid(fmt::format("the to-many relationship \"{}\" cannot be compared", key));
            // The flag in the slot says which array the index belongs to: slot 2 is the third
            // to-one key here, but the third attribute when the flag is false.
            term.slot = {true, relationship.slot};
            column = _mapping.toOneColumn(relationship.slot);
            return std::nullopt;
        }
        return invalid(fmt::format("no attribute or to-one relationship \"{}\"", key));
    }

    // Needs a term already resolved to an attribute, as the slot indexes the attribute list. On
    // failure it returns nothing and leaves the reason in _error, which the callers pass on. A
    // null constant is a success, not a failure.
    std::optional<Value> constantFor(const Term& term, const Value& value, const std::string& key)
    {
        auto type = _entity.attributes()[term.slot.index].type;
        auto constant = coerceConstant(value, type);
        if (!constant)
            _error = invalid(fmt::format("{} cannot be compared with the {} attribute \"{}\"", value.description(),
                attributeTypeName(type), key));
        return constant;
    }

    std::optional<foundation::Error> compileComparison(const Predicate::Node& node, Term& term, std::string& sql)
    {
        std::string column;
        if (auto error = resolve(node.key, term, column))
            return error;
        term.op = node.op;
        if (term.slot.toOne) {
            // A comparison with null is let through as well, since it asks whether the
            // relationship is empty.
            bool isReference = node.kind == Kind::Reference || node.value.isNull();
            if (!isReference)
                return invalid(fmt::format("the relationship \"{}\" is compared with objects only", node.key));
            if (isOrdering(node.op))
                return invalid(fmt::format("the relationship \"{}\" can only be tested for equality", node.key));
            // A null test arrives as a Comparison. It must become a Reference, or evaluate() would
            // use the to-one slot as an index into the attributes.
            term.kind = Kind::Reference;
            term.constant = node.value;
        } else {
            if (node.kind == Kind::Reference)
                return invalid(fmt::format("the attribute \"{}\" cannot be compared with an object", node.key));
            auto constant = constantFor(term, node.value, node.key);
            if (!constant)
                return _error;
            term.constant = std::move(*constant);
        }
        // Null is written into the SQL and takes no binding. An ordering against null matches
        // nothing, just as evaluate() returns false for it.
        if (term.constant.isNull()) {
            if (node.op == Operator::Equal)
                sql += column + " IS NULL";
            else if (node.op == Operator::NotEqual)
                sql += column + " IS NOT NULL";
            else
                sql += "0";
            return std::nullopt;
        }
        // IS rather than = because a NULL column compared by = gives NULL, and NOT NULL is still
        // NULL, so a negated test would lose the row. With IS, a NULL column against 5 gives 0,
        // and its negation gives 1.
        if (node.op == Operator::Equal)
            sql += column + " IS ?";
        else if (node.op == Operator::NotEqual)
            sql += column + " IS NOT ?";
        else
            sql += fmt::format("({} {} ? AND {} IS NOT NULL)", column, sqlOperator(node.op), column);
        _result._bindings.push_back(term.constant);
        return std::nullopt;
    }

    // The values 3, null and 7 on column c become ((c IS NOT NULL AND c IN (?, ?)) OR c IS NULL),
    // with 3 and 7 bound.
    std::optional<foundation::Error> compileIn(const Predicate::Node& node, Term& term, std::string& sql)
    {
        std::string column;
        if (auto error = resolve(node.key, term, column))
            return error;
        if (term.slot.toOne)
            return invalid(fmt::format("the relationship \"{}\" cannot be tested with a list", node.key));
        for (const auto& value : node.values) {
            auto constant = constantFor(term, value, node.key);
            if (!constant)
                return _error;
            // Null is kept apart because IN never matches it; it needs an IS NULL test of its own.
            if (constant->isNull())
                term.listHasNil = true;
            else
                term.list.push_back(std::move(*constant));
        }
        std::string test;
        if (!term.list.empty()) {
            std::string placeholders;
            for (size_t index = 0; index < term.list.size(); ++index)
                placeholders += index ? ", ?" : "?";
            // The IS NOT NULL guard turns the NULL that IN gives for a NULL column into 0, so the
            // test can be negated.
            test = fmt::format("({} IS NOT NULL AND {} IN ({}))", column, column, placeholders);
            _result._bindings.insert(_result._bindings.end(), term.list.begin(), term.list.end());
        }
        if (term.listHasNil)
            test = test.empty() ? column + " IS NULL" : fmt::format("({} OR {} IS NULL)", test, column);
        // An empty list matches nothing, in the file as in memory.
        sql += test.empty() ? "0" : test;
        return std::nullopt;
    }

    std::optional<foundation::Error> compileCombination(const Predicate::Node& node, Term& term, std::string& sql)
    {
        // Without operands the SQL would be an empty pair of brackets, and evaluate() would call
        // front() on an empty list for Not.
        if (node.operands.empty())
            return invalid("a combination without operands");
        const char* joiner = node.kind == Kind::And ? " AND " : " OR ";
        // The brackets keep nested combinations apart: an Or inside an And gives ((a OR b) AND c),
        // where bare text would bind the AND first.
        sql += node.kind == Kind::Not ? "(NOT " : "(";
        for (size_t index = 0; index < node.operands.size(); ++index) {
            if (index)
                sql += joiner;
            term.operands.emplace_back();
            // The reference to the new operand stays valid through the recursion, which adds to
            // that operand's own list and not to this one.
            if (auto error = compile(node.operands[index].node(), term.operands.back(), sql))
                return error;
        }
        sql += ")";
        return std::nullopt;
    }

    const EntityDescription& _entity;
    const TableMapping& _mapping;
    CompiledPredicate& _result;
    std::optional<foundation::Error> _error;
};

std::optional<CompiledPredicate> CompiledPredicate::compile(const Predicate& predicate,
    const EntityDescription& entity, const TableMapping& mapping, std::optional<foundation::Error>* error)
{
    CompiledPredicate result;
    Compiler compiler(entity, mapping, result);
    if (auto failure = compiler.compile(predicate.node(), result._root, result._sql)) {
        if (error)
            *error = std::move(failure);
        return std::nullopt;
    }
    // Has to follow compilation, because it reads the resolved slots and converted constants.
    result._equality = findEquality(result._root, entity);
    return result;
}

// Builds by hand what the compiler would produce for one reference, so the term, the SQL, the
// binding and the equality must be kept in agreement here. The key should be that of a real
// object: an empty relationship is 0 in memory but NULL in the file.
CompiledPredicate CompiledPredicate::referencing(const TableMapping& mapping, size_t toOneSlot, int64_t key)
{
    CompiledPredicate result;
    result._root.kind = Kind::Reference;
    result._root.slot = {true, toOneSlot};
    result._root.op = Operator::Equal;
    result._root.constant = Value(key);
    result._sql = mapping.toOneColumn(toOneSlot) + " IS ?";
    result._bindings.push_back(result._root.constant);
    result._equality = Equality {result._root.slot, result._root.constant};
    return result;
}

// Finds a condition that every match must meet, so candidates can be looked up by it; they still
// need the full test. Or and Not are not searched, since an object can match them without meeting
// the equality inside.
std::optional<CompiledPredicate::Equality> CompiledPredicate::findEquality(const Term& term,
    const EntityDescription& entity)
{
    if ((term.kind == Kind::Comparison || term.kind == Kind::Reference) && term.op == Operator::Equal
        && !term.constant.isNull()) {
        // To-one keys qualify whatever the entity says, attributes only when they are indexed.
        if (term.slot.toOne || entity.attributes()[term.slot.index].indexed)
            return Equality {term.slot, term.constant};
        return std::nullopt;
    }
    if (term.kind == Kind::And) {
        // The first usable operand wins: in "read = 1 AND id = 5" with only id indexed, the search
        // passes over read and returns id = 5.
        for (const auto& operand : term.operands) {
            if (auto equality = findEquality(operand, entity))
                return equality;
        }
    }
    return std::nullopt;
}

// The object must belong to the entity the predicate was compiled for, because slots index
// straight into its arrays.
bool CompiledPredicate::evaluate(const ManagedObject& object) const
{
    return evaluate(_root, object);
}

bool CompiledPredicate::evaluate(const Term& term, const ManagedObject& object)
{
    switch (term.kind) {
    case Kind::True:
        return true;
    case Kind::Reference: {
        int64_t key = object._toOne[term.slot.index];
        // Null becomes 0, the key of an empty relationship in memory, so one integer comparison
        // covers both cases.
        int64_t wanted = term.constant.isNull() ? 0 : term.constant.integerValue();
        return term.op == Operator::Equal ? key == wanted : key != wanted;
    }
    case Kind::Comparison: {
        const auto& value = object._attributes[term.slot.index];
        // Mirrors the SQL for NULL: two nulls are equal, a null differs from any value, and no
        // ordering holds, not even LessOrEqual between two nulls.
        if (value.isNull() || term.constant.isNull()) {
            bool bothNull = value.isNull() && term.constant.isNull();
            if (term.op == Operator::Equal)
                return bothNull;
            if (term.op == Operator::NotEqual)
                return !bothNull;
            return false;
        }
        return holds(term.op, compareValues(value, term.constant));
    }
    case Kind::In: {
        const auto& value = object._attributes[term.slot.index];
        // A null value matches only if the list itself held a null, which compileIn recorded in
        // listHasNil.
        if (value.isNull())
            return term.listHasNil;
        for (const auto& member : term.list) {
            if (compareValues(value, member) == 0)
                return true;
        }
        return false;
    }
    case Kind::And:
        for (const auto& operand : term.operands) {
            if (!evaluate(operand, object))
                return false;
        }
        return true;
    case Kind::Or:
        for (const auto& operand : term.operands) {
            if (evaluate(operand, object))
                return true;
        }
        return false;
    case Kind::Not:
        // Plain negation agrees with SQL's NOT only because no test above leaves a NULL in the
        // SQL; a new kind of test must keep to that.
        return !evaluate(term.operands.front(), object);
    }
    return false;
}

} // namespace data
