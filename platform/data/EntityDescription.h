#pragma once

#include "platform/data/AttributeDescription.h"
#include "platform/data/RelationshipDescription.h"
#include "platform/data/StringHash.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace data {

class ManagedObject;

// One entity of a model: its attributes, its relationships and the class whose objects
// stand for its rows. Described in code, then handed to Model::make, which checks it and
// fills in what the store needs; after that it does not change.
class EntityDescription {
public:
    using Factory = std::function<std::shared_ptr<ManagedObject>()>;

    explicit EntityDescription(std::string name);

    // Objects of this entity are made as T (derived from ManagedObject and default
    // constructible), so fetches hand back the application's own class.
    template <class T>
    EntityDescription& setClass()
    {
        _factory = [] { return std::make_shared<T>(); };
        return *this;
    }
    EntityDescription& addAttribute(std::string name, AttributeType type, AttributeOptions options = {});
    // An empty inverse declares a relationship without one.
    EntityDescription& addToOne(std::string name, std::string destination, std::string inverse = {});
    EntityDescription& addToMany(std::string name, std::string destination, std::string inverse = {});

    const std::string& name() const { return _name; }
    size_t index() const { return _index; }
    const std::vector<AttributeDescription>& attributes() const { return _attributes; }
    // Declared relationships first, then the hidden inverses the model added.
    const std::vector<RelationshipDescription>& relationships() const { return _relationships; }
    std::optional<size_t> attributeIndex(std::string_view name) const;
    // Declared relationships only.
    std::optional<size_t> relationshipIndex(std::string_view name) const;
    size_t toOneSlotCount() const { return _toOneSlotCount; }
    size_t joinSetCount() const { return _joinSetCount; }

    std::shared_ptr<ManagedObject> makeObject() const;

private:
    friend class Model;

    std::string _name;
    size_t _index = 0;
    Factory _factory;
    std::vector<AttributeDescription> _attributes;
    std::vector<RelationshipDescription> _relationships;
    StringMap<size_t> _attributeIndexes;
    StringMap<size_t> _relationshipIndexes;
    size_t _toOneSlotCount = 0;
    size_t _joinSetCount = 0;
};

} // namespace data
