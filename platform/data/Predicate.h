#pragma once

#include "platform/foundation/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace data {

class ManagedObject;

// A condition on the objects of one entity: comparisons of an attribute with a value (a
// null value makes == and != nil tests), IN lists, comparisons of a to-one relationship
// with an object or with nil, and AND, OR and NOT of those. Written with data::Key:
//     Key("favourite") == true && Key("pubDate") > since
// A comparison with a null attribute is false (except the nil tests), and so NOT of it is
// true, in the file and in memory alike. A default predicate matches every object.
class Predicate {
public:
    enum class Operator { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

    struct Node;

    Predicate();
    static Predicate comparison(std::string key, Operator op, foundation::Value value);
    // The key of a to-one relationship compared with an object (null: no object).
    static Predicate reference(std::string key, Operator op, const ManagedObject* object);
    static Predicate in(std::string key, std::vector<foundation::Value> values);

    friend Predicate operator&&(const Predicate& left, const Predicate& right);
    friend Predicate operator||(const Predicate& left, const Predicate& right);
    friend Predicate operator!(const Predicate& operand);

    const Node& node() const { return *_node; }

private:
    explicit Predicate(std::shared_ptr<const Node> node) : _node(std::move(node)) {}
    std::shared_ptr<const Node> _node;
};

struct Predicate::Node {
    enum class Kind { True, Comparison, Reference, In, And, Or, Not };
    Kind kind = Kind::True;
    std::string key;
    Operator op = Operator::Equal;
    // Comparison: the value; Reference: the object's key, or null.
    foundation::Value value;
    // In: the list; And, Or, Not: the operands.
    std::vector<foundation::Value> values;
    std::vector<Predicate> operands;
};

} // namespace data
