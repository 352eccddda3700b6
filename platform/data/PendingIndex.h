#pragma once

#include "platform/data/CompiledPredicate.h"
#include "platform/data/EntityDescription.h"
#include "platform/data/ValueSemantics.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace data {

class ManagedObject;

// The unsaved (inserted or changed) objects of one entity by the values of their key
// attributes and to-one relationships. A fetch by key looks here instead of evaluating its
// predicate on every unsaved object, so upserting a large batch before one save stays
// linear.
class PendingIndex {
public:
    using Slot = CompiledPredicate::Slot;

    explicit PendingIndex(const EntityDescription& entity);

    bool covers(Slot slot) const;
    void add(ManagedObject& object);
    void remove(ManagedObject& object);
    void change(ManagedObject& object, Slot slot, const foundation::Value& before, const foundation::Value& after);
    // The objects whose slot holds the value, or nullptr for none.
    const std::vector<ManagedObject*>* find(Slot slot, const foundation::Value& value) const;
    void clear();

    static foundation::Value slotValue(const ManagedObject& object, Slot slot);

private:
    using Buckets = std::unordered_map<foundation::Value, std::vector<ManagedObject*>, ValueHash, ValueEqual>;

    Buckets* buckets(Slot slot);
    const Buckets* buckets(Slot slot) const;
    static void insert(Buckets& buckets, const foundation::Value& value, ManagedObject* object);
    static void erase(Buckets& buckets, const foundation::Value& value, ManagedObject* object);

    std::vector<std::optional<Buckets>> _attributes;
    std::vector<Buckets> _toOne;
};

} // namespace data
