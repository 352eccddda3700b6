#pragma once

#include "platform/data/EntityDescription.h"
#include "platform/data/StringHash.h"
#include "platform/foundation/Error.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace data {

// The entities of a store, checked and complete: every relationship knows its inverse and
// where its links are stored. Immutable once made; shared by the store, the context and
// every object (an object keeps its entity, and so the model, alive).
class Model : public std::enable_shared_from_this<Model> {
public:
    // nullptr, with the reason in `error`, when the entities contradict each other: names
    // that are not identifiers or that repeat (letter case aside), names starting "Z_"
    // (the store's own), unknown destinations, or inverses that do not name each other.
    static std::shared_ptr<const Model> make(std::vector<EntityDescription> entities,
        std::optional<foundation::Error>* error = nullptr);

    const std::vector<EntityDescription>& entities() const { return _entities; }
    const EntityDescription* entity(std::string_view name) const;
    // The entity, sharing ownership of the model.
    std::shared_ptr<const EntityDescription> sharedEntity(size_t index) const;

private:
    explicit Model(std::vector<EntityDescription> entities);
    std::optional<foundation::Error> resolve();
    std::optional<foundation::Error> checkNames() const;
    std::optional<foundation::Error> linkInverses();
    void addHiddenInverses();
    void assignStorage();

    std::vector<EntityDescription> _entities;
    StringMap<size_t> _indexes;
};

} // namespace data
