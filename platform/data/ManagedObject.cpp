/*
 * The key-based access that application classes use on a row. Each call looks its key up in the
 * entity; attribute reads come straight from the object's own slots, while attribute changes and
 * all relationship work go to the context, which tracks them. The context is held weakly, so an
 * object can outlive it: attributes then stay readable and writable, but relationships read as
 * empty and their changes are dropped.
 */
#include "platform/data/ManagedObject.h"

#include "platform/data/Context.h"
#include "platform/data/ValueSemantics.h"
#include "platform/foundation/Log.h"

namespace data {

using foundation::Value;

// A new object is detached, with no entity: values read as null and writes are ignored until an
// entity is set.
ManagedObject::ManagedObject() = default;

ManagedObject::~ManagedObject()
{
    // When the context is itself being destroyed the lock answers null and there is no entry left
    // to remove.
    if (auto context = _context.lock())
        context->forget(*this);
}

std::shared_ptr<Context> ManagedObject::context() const
{
    return _context.lock();
}

const Value& ManagedObject::valueForKey(std::string_view key) const
{
    if (!_entity)
        return Value::null();
    auto index = _entity->attributeIndex(key);
    if (!index) {
        foundation::log("{} has no attribute \"{}\"", _entity->name(), key);
        return Value::null();
    }
    // This refers to the slot itself, so a caller that needs the present value after a later
    // change must copy it.
    return _attributes[*index];
}

void ManagedObject::setValue(Value value, std::string_view key)
{
    if (!_entity)
        return;
    auto index = _entity->attributeIndex(key);
    if (!index) {
        foundation::log("{} has no attribute \"{}\"", _entity->name(), key);
        return;
    }
    const auto& attribute = _entity->attributes()[*index];
    // Read before the move below, because the log message still needs the type that was given.
    auto given = value.type();
    auto converted = coerceValue(std::move(value), attribute.type);
    if (!converted) {
        foundation::log("{}.{} is a {} attribute and cannot hold a {} value", _entity->name(), key,
            attributeTypeName(attribute.type), valueTypeName(given));
        return;
    }
    // Compared after conversion, so a value that becomes equal to the current one never reaches
    // the context and does not mark the object as changed.
    if (ValueEqual()(*converted, _attributes[*index]))
        return;
    if (auto context = _context.lock())
        context->setAttribute(*this, *index, std::move(*converted));
    else
        _attributes[*index] = std::move(*converted);
}

const RelationshipDescription* ManagedObject::relationship(std::string_view key, bool toMany) const
{
    if (!_entity)
        return nullptr;
    auto index = _entity->relationshipIndex(key);
    // A key of the other kind is treated like an unknown one: asking for a to-many relationship as
    // to-one is logged and answers null.
    if (!index || _entity->relationships()[*index].toMany != toMany) {
        foundation::log("{} has no {} relationship \"{}\"", _entity->name(), toMany ? "to-many" : "to-one", key);
        return nullptr;
    }
    return &_entity->relationships()[*index];
}

std::shared_ptr<ManagedObject> ManagedObject::objectForKey(std::string_view key) const
{
    // The key is looked up before the context is checked, so a wrong key is logged even on an
    // object that has left its context.
    auto description = relationship(key, false);
    auto context = _context.lock();
    if (!description || !context)
        return nullptr;
    return context->destination(*this, *description);
}

void ManagedObject::setObject(const std::shared_ptr<ManagedObject>& object, std::string_view key)
{
    auto description = relationship(key, false);
    auto context = _context.lock();
    if (!description || !context)
        return;
    context->setDestination(*this, *description, object);
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObject::objectsForKey(std::string_view key) const
{
    auto description = relationship(key, true);
    auto context = _context.lock();
    if (!description || !context)
        return {};
    // The context takes a mutable object because the keys of a join table are read into it on
    // first use; to the caller this is still a read.
    return context->members(const_cast<ManagedObject&>(*this), *description);
}

void ManagedObject::addObject(const std::shared_ptr<ManagedObject>& object, std::string_view key)
{
    auto description = relationship(key, true);
    auto context = _context.lock();
    if (!description || !context)
        return;
    // The context makes the change, since the inverse on the other object has to change with it.
    context->addMember(*this, *description, object);
}

void ManagedObject::removeObject(const std::shared_ptr<ManagedObject>& object, std::string_view key)
{
    auto description = relationship(key, true);
    auto context = _context.lock();
    if (!description || !context)
        return;
    context->removeMember(*this, *description, object);
}

} // namespace data
