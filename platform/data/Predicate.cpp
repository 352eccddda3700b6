/*
 * Builds the condition tree behind Predicate. Key's operators make leaf nodes through the static
 * functions, and &&, || and ! wrap existing predicates as operands of a new node. Nothing is
 * evaluated or checked against a model here. Nodes are const once wrapped, so predicates can share
 * subtrees, and copying one copies just a pointer.
 */
#include "platform/data/Predicate.h"

#include "platform/data/Key.h"
#include "platform/data/ManagedObject.h"

namespace data {

using foundation::Value;

// A fresh node has the kind True, so even the default predicate has a node for node() to return.
Predicate::Predicate()
    : _node(std::make_shared<Node>())
{
}

Predicate Predicate::comparison(std::string key, Operator op, Value value)
{
    auto node = std::make_shared<Node>();
    node->kind = Node::Kind::Comparison;
    node->key = std::move(key);
    node->op = op;
    node->value = std::move(value);
    return Predicate(std::move(node));
}

Predicate Predicate::reference(std::string key, Operator op, const ManagedObject* object)
{
    auto node = std::make_shared<Node>();
    node->kind = Node::Kind::Reference;
    node->key = std::move(key);
    node->op = op;
    // The primary key is copied, so the predicate does not hold on to the object. Without an
    // object the value stays null, which makes this a nil test.
    if (object)
        node->value = Value(object->primaryKey());
    return Predicate(std::move(node));
}

Predicate Predicate::in(std::string key, std::vector<Value> values)
{
    auto node = std::make_shared<Node>();
    node->kind = Node::Kind::In;
    node->key = std::move(key);
    node->values = std::move(values);
    return Predicate(std::move(node));
}

Predicate operator&&(const Predicate& left, const Predicate& right)
{
    auto node = std::make_shared<Predicate::Node>();
    node->kind = Predicate::Node::Kind::And;
    // Chains nest and are not flattened: a && b && c becomes And(And(a, b), c). Being overloaded,
    // the operator does not short-circuit, so both sides are built.
    node->operands = {left, right};
    return Predicate(std::move(node));
}

Predicate operator||(const Predicate& left, const Predicate& right)
{
    auto node = std::make_shared<Predicate::Node>();
    node->kind = Predicate::Node::Kind::Or;
    node->operands = {left, right};
    return Predicate(std::move(node));
}

Predicate operator!(const Predicate& operand)
{
    auto node = std::make_shared<Predicate::Node>();
    node->kind = Predicate::Node::Kind::Not;
    // The operand is wrapped, not turned round, and the two differ for a null attribute: !(key <
    // 5) is true, while key >= 5 is false.
    node->operands = {operand};
    return Predicate(std::move(node));
}

Predicate Key::operator==(Value value) const
{
    return Predicate::comparison(_name, Predicate::Operator::Equal, std::move(value));
}

Predicate Key::operator!=(Value value) const
{
    return Predicate::comparison(_name, Predicate::Operator::NotEqual, std::move(value));
}

Predicate Key::operator<(Value value) const
{
    return Predicate::comparison(_name, Predicate::Operator::Less, std::move(value));
}

Predicate Key::operator<=(Value value) const
{
    return Predicate::comparison(_name, Predicate::Operator::LessOrEqual, std::move(value));
}

Predicate Key::operator>(Value value) const
{
    return Predicate::comparison(_name, Predicate::Operator::Greater, std::move(value));
}

Predicate Key::operator>=(Value value) const
{
    return Predicate::comparison(_name, Predicate::Operator::GreaterOrEqual, std::move(value));
}

Predicate Key::operator==(const ManagedObject& object) const
{
    return Predicate::reference(_name, Predicate::Operator::Equal, &object);
}

Predicate Key::operator!=(const ManagedObject& object) const
{
    return Predicate::reference(_name, Predicate::Operator::NotEqual, &object);
}

Predicate Key::in(std::vector<Value> values) const
{
    return Predicate::in(_name, std::move(values));
}

} // namespace data
