/*
 * Turns a request's text fields into a PostQuery, so that bad input falls back to a default
 * instead of failing the request. The helpers reduce an unusable field to nullopt, and fromFields
 * turns that into a number or leaves the filter unset.
 */
#include "tools/demo-site/PostQuery.h"

#include <algorithm>
#include <charconv>

namespace demosite {
namespace {

std::optional<unsigned> unsignedField(const FormFields& fields, const char* key)
{
    const std::string* text = fields.value(key);
    if (!text || text->empty())
        return std::nullopt;
    unsigned value = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // Requires the whole text to be digits: "12abc" stops early, "-5" does not parse as unsigned,
    // and an overflow sets the error.
    if (error != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return value;
}

std::optional<std::string> textField(const FormFields& fields, const char* key)
{
    const std::string* text = fields.value(key);
    // Blank text counts as absent; anything else is returned untrimmed.
    if (!text || text->find_first_not_of(" \t\r\n") == std::string::npos)
        return std::nullopt;
    return *text;
}

} // namespace

PostQuery PostQuery::fromFields(const FormFields& fields)
{
    PostQuery query;
    unsigned limit = unsignedField(fields, "limit").value_or(0);
    // For example, 250 becomes 100, while 0 becomes 15.
    query.limit = limit == 0 ? defaultLimit : std::min(limit, maximumLimit);
    query.offset = unsignedField(fields, "offset").value_or(0);
    query.category = textField(fields, "category");
    query.search = textField(fields, "search");
    return query;
}

} // namespace demosite
