/*
 * Turns a list of entity descriptions into a linked model and picks the storage for every
 * relationship. Model::make builds the object and resolve runs the steps in a fixed order, since
 * later ones read what earlier ones wrote: names are checked, entities and properties indexed,
 * destinations and inverses matched, undeclared inverses added, storage assigned. The first
 * contradiction stops the work and is returned as an error.
 */
#include "platform/data/Model.h"

#include "platform/data/DataError.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace data {

namespace {

// A letter first, then letters, digits and underscores: "pubDate2" passes, while "_id", "2nd" and
// the empty string do not. The casts matter because the cctype functions are undefined for
// negative char values.
bool isIdentifier(std::string_view name)
{
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name.front())))
        return false;
    return std::all_of(name.begin(), name.end(),
        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::string lowercased(std::string_view name)
{
    std::string result(name);
    for (auto& c : result)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// SQLite compares identifiers without regard to letter case, and the store names its own
// tables and columns "Z_…".
std::optional<foundation::Error> checkName(std::string_view name, std::set<std::string>& taken,
    std::string_view what)
{
    // The folded form serves both tests: "z_meta" is refused like "Z_META", and "Feed" clashes
    // with "feed". The messages keep the caller's spelling.
    auto folded = lowercased(name);
    if (!isIdentifier(name) || folded.starts_with("z_"))
        return makeDataError(DataErrorCode::InvalidModel, fmt::format("{} name \"{}\" is not allowed", what, name));
    if (!taken.insert(folded).second)
        return makeDataError(DataErrorCode::InvalidModel, fmt::format("{} name \"{}\" is used twice", what, name));
    return std::nullopt;
}

} // namespace

Model::Model(std::vector<EntityDescription> entities)
    : _entities(std::move(entities))
{
}

std::shared_ptr<const Model> Model::make(std::vector<EntityDescription> entities, std::optional<foundation::Error>* error)
{
    // The private constructor is out of reach for std::make_shared. `error` is written on failure
    // only, so after a success it still holds whatever the caller put there.
    std::shared_ptr<Model> model(new Model(std::move(entities)));
    if (auto failure = model->resolve()) {
        if (error)
            *error = std::move(failure);
        return nullptr;
    }
    return model;
}

const EntityDescription* Model::entity(std::string_view name) const
{
    auto found = _indexes.find(name);
    return found == _indexes.end() ? nullptr : &_entities[found->second];
}

std::shared_ptr<const EntityDescription> Model::sharedEntity(size_t index) const
{
    // The aliasing constructor points at the entity but counts references to the model. An index
    // out of range throws from at().
    return std::shared_ptr<const EntityDescription>(shared_from_this(), &_entities.at(index));
}

std::optional<foundation::Error> Model::resolve()
{
    if (auto error = checkNames())
        return error;
    // The names are known to be distinct by now; with duplicates, emplace would silently keep the
    // first. The loop has to finish before inverses are linked, because a relationship may lead to
    // an entity further down the list.
    for (size_t index = 0; index < _entities.size(); ++index) {
        auto& entity = _entities[index];
        entity._index = index;
        _indexes.emplace(entity._name, index);
        for (size_t a = 0; a < entity._attributes.size(); ++a)
            entity._attributeIndexes.emplace(entity._attributes[a].name, a);
        for (size_t r = 0; r < entity._relationships.size(); ++r)
            entity._relationshipIndexes.emplace(entity._relationships[r].name, r);
    }
    if (auto error = linkInverses())
        return error;
    // Storage depends on whether the inverse is to-one or to-many, so missing inverses have to
    // exist first.
    addHiddenInverses();
    assignStorage();
    return std::nullopt;
}

std::optional<foundation::Error> Model::checkNames() const
{
    std::set<std::string> entityNames;
    for (const auto& entity : _entities) {
        if (auto error = checkName(entity._name, entityNames, "Entity"))
            return error;
        // One set for both kinds of property: an attribute "title" and a relationship "Title"
        // clash within an entity, while two entities may each have a "title".
        std::set<std::string> propertyNames;
        for (const auto& attribute : entity._attributes) {
            if (auto error = checkName(attribute.name, propertyNames, "Attribute"))
                return error;
        }
        for (const auto& relationship : entity._relationships) {
            if (auto error = checkName(relationship.name, propertyNames, "Relationship"))
                return error;
        }
    }
    return std::nullopt;
}

std::optional<foundation::Error> Model::linkInverses()
{
    // Destinations get a pass of their own, because the second pass compares the destinationIndex
    // of an inverse whose entity may come later in the list.
    for (auto& entity : _entities) {
        for (auto& relationship : entity._relationships) {
            auto destination = _indexes.find(relationship.destination);
            if (destination == _indexes.end())
                return makeDataError(DataErrorCode::InvalidModel,
                    fmt::format("{}.{} leads to the unknown entity \"{}\"", entity._name, relationship.name,
                        relationship.destination));
            relationship.destinationIndex = destination->second;
        }
    }
    for (auto& entity : _entities) {
        for (auto& relationship : entity._relationships) {
            if (relationship.inverse.empty())
                continue;
            auto& destination = _entities[relationship.destinationIndex];
            auto inverseIndex = destination.relationshipIndex(relationship.inverse);
            auto mismatch = [&] {
                return makeDataError(DataErrorCode::InvalidModel,
                    fmt::format("{}.{} and its inverse {}.{} do not name each other", entity._name,
                        relationship.name, destination._name, relationship.inverse));
            };
            if (!inverseIndex)
                return mismatch();
            auto& inverse = destination._relationships[*inverseIndex];
            // The inverse has to be a different relationship that leads back here: if Feed.items
            // names Item.feed, then Item.feed must have Feed as its destination.
            if (&inverse == &relationship || inverse.destinationIndex != entity._index)
                return mismatch();
            if (inverse.inverse.empty())
                inverse.inverse = relationship.name;
            // Refuses a second claim on one inverse: when Item.feed already names "items", a
            // Feed.starred that gives "feed" as its inverse fails here.
            if (inverse.inverse != relationship.name)
                return mismatch();
            relationship.inverseIndex = *inverseIndex;
        }
    }
    return std::nullopt;
}

void Model::addHiddenInverses()
{
    struct Pending {
        size_t destination;
        RelationshipDescription hidden;
        size_t owner;
        size_t ownerRelationship;
    };
    // Collected first and appended afterwards: a destination can be the very entity being walked,
    // and growing its vector would invalidate the references in use.
    std::vector<Pending> pending;
    for (auto& entity : _entities) {
        for (size_t r = 0; r < entity._relationships.size(); ++r) {
            auto& relationship = entity._relationships[r];
            if (!relationship.inverse.empty())
                continue;
            // Not an identifier, so it can never meet a declared name.
            RelationshipDescription hidden;
            hidden.name = fmt::format("{}.{}~", entity._name, relationship.name);
            hidden.destination = entity._name;
            hidden.toMany = true;
            hidden.inverse = relationship.name;
            hidden.hidden = true;
            hidden.destinationIndex = entity._index;
            hidden.inverseIndex = r;
            pending.push_back({relationship.destinationIndex, std::move(hidden), entity._index, r});
        }
    }
    for (auto& item : pending) {
        auto& destination = _entities[item.destination];
        auto& owner = _entities[item.owner]._relationships[item.ownerRelationship];
        // When an entity leads to itself, `owner` lies in the vector that push_back may
        // reallocate, so it is written first. The size before the push is the index the hidden
        // relationship gets: 2 if two are already there. The name maps are not updated, so hidden
        // relationships have no entry in them.
        owner.inverse = item.hidden.name;
        owner.inverseIndex = destination._relationships.size();
        destination._relationships.push_back(std::move(item.hidden));
    }
}

void Model::assignStorage()
{
    for (auto& entity : _entities) {
        for (auto& relationship : entity._relationships) {
            const auto& destination = _entities[relationship.destinationIndex];
            const auto& inverse = destination._relationships[relationship.inverseIndex];
            if (!relationship.toMany) {
                relationship.storage = RelationshipStorage::Column;
                // To-one slots and join sets have separate counters in each entity and are
                // numbered in the order its relationships stand.
                relationship.slot = entity._toOneSlotCount++;
                continue;
            }
            if (!inverse.toMany) {
                relationship.storage = RelationshipStorage::InverseColumn;
                continue;
            }
            relationship.storage = RelationshipStorage::JoinTable;
            relationship.slot = entity._joinSetCount++;
            // A hidden side yields the table to the declared one. Two declared sides compare
            // entity name, then relationship name: for Item.tags and Tag.items, "Item" sorts
            // before "Tag", so Item.tags owns and both sides arrive at Z_JOIN_Item.tags.
            if (relationship.hidden)
                relationship.ownsJoinTable = false;
            else if (inverse.hidden)
                relationship.ownsJoinTable = true;
            else
                relationship.ownsJoinTable = std::pair(entity._name, relationship.name) < std::pair(destination._name, inverse.name);
            const auto& ownerEntity = relationship.ownsJoinTable ? entity : destination;
            const auto& ownerRelationship = relationship.ownsJoinTable ? relationship : inverse;
            // The dot keeps the name apart from every table that entities can name.
            relationship.joinTable = fmt::format("Z_JOIN_{}.{}", ownerEntity._name, ownerRelationship.name);
        }
    }
}

} // namespace data
