/*
 * Keeps header fields as a flat list of name and value pairs, searched from front to back. Each
 * lookup and removal goes through sameName, so case is ignored everywhere while the stored
 * spelling stays as given.
 */
#include "platform/net/HeaderFields.h"

#include <algorithm>
#include <cctype>

namespace net {

bool HeaderFields::sameName(std::string_view a, std::string_view b)
{
    // The four-iterator form makes names of different lengths unequal instead of reading past the
    // shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for negative values, which a plain char above 127 can be.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

void HeaderFields::set(std::string name, std::string value)
{
    // Must come before the move empties name. The replacement goes to the end of the list, not to
    // the old field's place.
    remove(name);
    add(std::move(name), std::move(value));
}

void HeaderFields::add(std::string name, std::string value)
{
    _fields.emplace_back(std::move(name), std::move(value));
}

bool HeaderFields::remove(std::string_view name)
{
    const auto removed = std::erase_if(_fields, [&](const Field& field) { return sameName(field.first, name); });
    return removed > 0;
}

std::optional<std::string> HeaderFields::value(std::string_view name) const
{
    for (const auto& [fieldName, fieldValue] : _fields) {
        if (sameName(fieldName, name))
            return fieldValue;
    }
    return std::nullopt;
}

bool HeaderFields::contains(std::string_view name) const
{
    return std::any_of(_fields.begin(), _fields.end(), [&](const Field& field) { return sameName(field.first, name); });
}

std::vector<std::string> HeaderFields::values(std::string_view name) const
{
    std::vector<std::string> found;
    for (const auto& [fieldName, fieldValue] : _fields) {
        if (sameName(fieldName, name))
            found.push_back(fieldValue);
    }
    return found;
}

} // namespace net
