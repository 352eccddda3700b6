/*
 * Keeps hash buckets that lead from a slot's value to the objects holding it, one set for each
 * indexed attribute and each to-one slot. Objects enter with add, move between buckets with change
 * and leave with remove. The buckets hold plain pointers, so an object has to be removed, or the
 * index cleared, before it is destroyed.
 */
#include "platform/data/PendingIndex.h"

#include "platform/data/ManagedObject.h"

#include <algorithm>

namespace data {

using foundation::Value;

PendingIndex::PendingIndex(const EntityDescription& entity)
    : _attributes(entity.attributes().size())
    , _toOne(entity.toOneSlotCount())
{
    // The vector runs parallel to the entity's attributes, so a slot's index addresses it
    // directly; attributes that are not indexed keep an empty optional.
    for (size_t index = 0; index < entity.attributes().size(); ++index) {
        if (entity.attributes()[index].indexed)
            _attributes[index].emplace();
    }
}

bool PendingIndex::covers(Slot slot) const
{
    return buckets(slot) != nullptr;
}

Value PendingIndex::slotValue(const ManagedObject& object, Slot slot)
{
    if (!slot.toOne)
        return object._attributes[slot.index];
    auto key = object._toOne[slot.index];
    // A zero key means no destination and becomes null, which insert leaves out.
    return key ? Value(key) : Value();
}

void PendingIndex::add(ManagedObject& object)
{
    for (size_t index = 0; index < _attributes.size(); ++index) {
        if (_attributes[index])
            insert(*_attributes[index], object._attributes[index], &object);
    }
    for (size_t index = 0; index < _toOne.size(); ++index)
        insert(_toOne[index], slotValue(object, {true, index}), &object);
}

void PendingIndex::remove(ManagedObject& object)
{
    // Buckets are found through the values the object holds now, so these must be the ones it was
    // filed under; otherwise its pointer stays behind in the old bucket.
    for (size_t index = 0; index < _attributes.size(); ++index) {
        if (_attributes[index])
            erase(*_attributes[index], object._attributes[index], &object);
    }
    for (size_t index = 0; index < _toOne.size(); ++index)
        erase(_toOne[index], slotValue(object, {true, index}), &object);
}

void PendingIndex::change(ManagedObject& object, Slot slot, const Value& before, const Value& after)
{
    if (auto target = buckets(slot)) {
        erase(*target, before, &object);
        insert(*target, after, &object);
    }
}

const std::vector<ManagedObject*>* PendingIndex::find(Slot slot, const Value& value) const
{
    // nullptr stands for a slot without buckets as well as for a value that no object holds;
    // covers tells the two apart. The result points into the index, so adding or removing objects
    // can invalidate it.
    auto source = buckets(slot);
    if (!source)
        return nullptr;
    auto found = source->find(value);
    return found == source->end() ? nullptr : &found->second;
}

void PendingIndex::clear()
{
    for (auto& attribute : _attributes) {
        if (attribute)
            attribute->clear();
    }
    for (auto& toOne : _toOne)
        toOne.clear();
}

PendingIndex::Buckets* PendingIndex::buckets(Slot slot)
{
    if (slot.toOne)
        return slot.index < _toOne.size() ? &_toOne[slot.index] : nullptr;
    if (slot.index >= _attributes.size() || !_attributes[slot.index])
        return nullptr;
    return &*_attributes[slot.index];
}

const PendingIndex::Buckets* PendingIndex::buckets(Slot slot) const
{
    return const_cast<PendingIndex*>(this)->buckets(slot);
}

// Nulls are not indexed: a lookup by key always has a value to look for.
void PendingIndex::insert(Buckets& buckets, const Value& value, ManagedObject* object)
{
    if (!value.isNull())
        buckets[value].push_back(object);
}

void PendingIndex::erase(Buckets& buckets, const Value& value, ManagedObject* object)
{
    if (value.isNull())
        return;
    auto found = buckets.find(value);
    if (found == buckets.end())
        return;
    auto& objects = found->second;
    // Takes out every occurrence of the object and keeps the others in order. A bucket left empty
    // is dropped, so find never returns an empty list.
    objects.erase(std::remove(objects.begin(), objects.end(), object), objects.end());
    if (objects.empty())
        buckets.erase(found);
}

} // namespace data
