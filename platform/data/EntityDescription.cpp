/*
 * Builds up the description of one entity and answers lookups on it. The add calls append to two
 * vectors and return the entity, so declarations chain, and an item's position in its vector is
 * the index that the lookups answer. The name maps behind the lookups are not touched by the add
 * calls, so a name is found only once those maps are filled.
 */
#include "platform/data/EntityDescription.h"

#include "platform/data/ManagedObject.h"

namespace data {

namespace {

// Entities declared without a class of their own.
class PlainObject final : public ManagedObject {
};

} // namespace

const char* attributeTypeName(AttributeType type)
{
    switch (type) {
    case AttributeType::String:
        return "string";
    case AttributeType::Integer:
        return "integer";
    case AttributeType::Boolean:
        return "boolean";
    case AttributeType::Real:
        return "real";
    case AttributeType::Date:
        return "date";
    case AttributeType::Data:
        return "data";
    }
    // Keeps the result printable for a value that matches no case.
    return "unknown";
}

EntityDescription::EntityDescription(std::string name)
    : _name(std::move(name))
{
}

EntityDescription& EntityDescription::addAttribute(std::string name, AttributeType type, AttributeOptions options)
{
    // Order of declaration matters: the first attribute gets index 0, the next 1. Names are not
    // compared here, so a repeated one is appended too.
    _attributes.push_back({std::move(name), type, options.indexed});
    return *this;
}

EntityDescription& EntityDescription::addToOne(std::string name, std::string destination, std::string inverse)
{
    RelationshipDescription relationship;
    relationship.name = std::move(name);
    relationship.destination = std::move(destination);
    relationship.toMany = false;
    // An empty inverse is stored as it is and marks the relationship as one-sided.
    relationship.inverse = std::move(inverse);
    _relationships.push_back(std::move(relationship));
    return *this;
}

EntityDescription& EntityDescription::addToMany(std::string name, std::string destination, std::string inverse)
{
    RelationshipDescription relationship;
    relationship.name = std::move(name);
    relationship.destination = std::move(destination);
    relationship.toMany = true;
    relationship.inverse = std::move(inverse);
    _relationships.push_back(std::move(relationship));
    return *this;
}

std::optional<size_t> EntityDescription::attributeIndex(std::string_view name) const
{
    auto found = _attributeIndexes.find(name);
    if (found == _attributeIndexes.end())
        return std::nullopt;
    return found->second;
}

std::optional<size_t> EntityDescription::relationshipIndex(std::string_view name) const
{
    auto found = _relationshipIndexes.find(name);
    if (found == _relationshipIndexes.end())
        return std::nullopt;
    return found->second;
}

// The object comes back without entity, context or key; whoever calls this has to fill them in.
std::shared_ptr<ManagedObject> EntityDescription::makeObject() const
{
    if (_factory) {
        if (auto object = _factory())
            return object;
    }
    // Reached without a factory and also when the factory answers null, so the result is never
    // null.
    return std::make_shared<PlainObject>();
}

} // namespace data
