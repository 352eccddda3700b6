/*
 * Translates between the store's values and optionals. Setting nothing writes an empty value under
 * the key, which replaces the former one, and reading a key without a string or date gives nothing
 * back.
 */
#include "store/StoredObject.h"

std::optional<std::string> StoredObject::stringForKey(std::string_view key) const
{
    if (auto string = valueForKey(key).string())
        return *string;
    return std::nullopt;
}

void StoredObject::setString(const std::optional<std::string>& value, std::string_view key)
{
    setValue(value ? foundation::Value(*value) : foundation::Value(), key);
}

std::optional<foundation::Date> StoredObject::dateForKey(std::string_view key) const
{
    if (auto date = valueForKey(key).date())
        return *date;
    return std::nullopt;
}

void StoredObject::setDate(const std::optional<foundation::Date>& value, std::string_view key)
{
    setValue(value ? foundation::Value(*value) : foundation::Value(), key);
}
