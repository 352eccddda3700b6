/*
 * Converts between JSON text and `Value` trees. Reading hands the bytes to nlohmann's event
 * parser, which drives `ValueBuilder`: an opening event pushes a container, a scalar or a closed
 * container goes into the innermost open one, and a value added while none is open becomes the
 * result. Writing recurses through the value to build an nlohmann document and then prints it.
 * Both directions stop at the first failure and hand out the error only to a caller that passed a
 * place for it.
 */
#include "platform/foundation/JSON.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <variant>
#include <vector>

namespace foundation {

namespace {

Error jsonError(JSONErrorCode code, std::string description)
{
    return Error(JSONErrorDomain, int(code), std::move(description));
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest reads well.
std::string withoutExceptionTag(const std::string& message)
{
    if (message.starts_with("[json.exception.")) {
        auto end = message.find("] ");
        if (end != std::string::npos)
            return message.substr(end + 2);
    }
    return message;
}

// Builds the Value straight from the parser's events. The parser itself keeps no call
// stack per level, and the open containers live in `_open`, so the depth limit is the only
// bound on nesting and deep input can never exhaust the stack.
class ValueBuilder final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit ValueBuilder(size_t maxDepth) : _maxDepth(maxDepth) {}

    bool null() override { return add(Value()); }
    bool boolean(bool value) override { return add(Value(value)); }
    bool number_integer(number_integer_t value) override { return add(Value(int64_t(value))); }
    bool number_unsigned(number_unsigned_t value) override
    {
        // The parser reports integers without a minus sign here. 9223372036854775807 still fits
        // and stays an integer; 9223372036854775808 becomes a real, which may lose its last
        // digits.
        if (value > uint64_t(std::numeric_limits<int64_t>::max()))
            return add(Value(double(value)));
        return add(Value(int64_t(value)));
    }
    bool number_float(number_float_t value, const string_t&) override { return add(Value(double(value))); }
    bool string(string_t& value) override { return add(Value(std::move(value))); }
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override { return open(Dictionary()); }
    bool key(string_t& key) override
    {
        // The key waits in its own object until the value is complete. Containers nested in that
        // value are pushed above it and keep their own keys, so they cannot overwrite this one. A
        // key event comes only while an object is innermost, so the `get` finds one.
        std::get<OpenObject>(_open.back()).key = std::move(key);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Array()); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& exception) override
    {
        // Returning false from an event ends the parse; the error kept here is what `parseJSON`
        // hands out.
        _error = jsonError(JSONErrorCode::Syntax, withoutExceptionTag(exception.what()));
        return false;
    }

    // Both accessors give references, so that `parseJSON` can move the result out and can store an
    // error when the parser throws.
    std::optional<Value>& result() { return _result; }
    std::optional<Error>& error() { return _error; }

private:
    struct OpenObject {
        Dictionary dictionary;
        std::string key;
    };
    using OpenContainer = std::variant<Array, OpenObject>;

    bool open(Array array)
    {
        if (!roomForOneMore())
            return false;
        _open.emplace_back(std::move(array));
        return true;
    }

    bool open(Dictionary dictionary)
    {
        if (!roomForOneMore())
            return false;
        _open.emplace_back(OpenObject{std::move(dictionary), {}});
        return true;
    }

    bool roomForOneMore()
    {
        // Counts the containers already open. With a limit of 2, the second "[" of "[[1]]" finds
        // one open and passes, while a third would find two and fail. A limit of 0 leaves room for
        // a lone scalar only.
        if (_open.size() < _maxDepth)
            return true;
        _error = jsonError(JSONErrorCode::NestingTooDeep,
            "containers are nested more than " + std::to_string(_maxDepth) + " deep");
        return false;
    }

    bool close()
    {
        // The container must leave the stack before it is added, so that `add` finds its parent as
        // the innermost one, or an empty stack when it was the top-level value.
        auto container = std::move(_open.back());
        _open.pop_back();
        if (auto* array = std::get_if<Array>(&container))
            return add(Value(std::move(*array)));
        return add(Value(std::move(std::get<OpenObject>(container).dictionary)));
    }

    bool add(Value value)
    {
        // With nothing open, the value is the whole text's value, be it a scalar or the last
        // container to close.
        if (_open.empty()) {
            _result = std::move(value);
            return true;
        }
        auto& parent = _open.back();
        if (auto* array = std::get_if<Array>(&parent)) {
            array->push_back(std::move(value));
        } else {
            auto& object = std::get<OpenObject>(parent);
            // Moving the key out is fine, because the next member's key event assigns a new one
            // before another value arrives.
            object.dictionary.set(std::move(object.key), std::move(value));
        }
        return true;
    }

    size_t _maxDepth;
    std::vector<OpenContainer> _open;
    std::optional<Value> _result;
    std::optional<Error> _error;
};

// Returns nothing and sets `error` where an element cannot be written; the enclosing calls pass
// the empty result up, so one bad element deep inside fails the whole value.
std::optional<nlohmann::ordered_json> toJSON(const Value& value, std::optional<Error>& error)
{
    switch (value.type()) {
    case Value::Type::Null:
        return nlohmann::ordered_json(nullptr);
    case Value::Type::Boolean:
        return nlohmann::ordered_json(value.boolValue());
    case Value::Type::Integer:
        return nlohmann::ordered_json(value.integerValue());
    case Value::Type::Real:
        // Without this check nlohmann would print such a number as null, and the loss would go
        // unnoticed.
        if (!std::isfinite(value.doubleValue())) {
            error = jsonError(JSONErrorCode::NotRepresentable, "JSON has no infinite or NaN numbers");
            return std::nullopt;
        }
        return nlohmann::ordered_json(value.doubleValue());
    case Value::Type::String:
        return nlohmann::ordered_json(*value.string());
    case Value::Type::Data:
    case Value::Type::Date:
        error = jsonError(JSONErrorCode::NotRepresentable, "JSON has no data or date values");
        return std::nullopt;
    case Value::Type::Array: {
        auto array = nlohmann::ordered_json::array();
        for (const auto& element : value.array()) {
            auto json = toJSON(element, error);
            if (!json)
                return std::nullopt;
            array.push_back(std::move(*json));
        }
        return array;
    }
    case Value::Type::Dictionary: {
        auto object = nlohmann::ordered_json::object();
        for (const auto& [key, element] : value.dictionary().entries()) {
            auto json = toJSON(element, error);
            if (!json)
                return std::nullopt;
            // The ordered document keeps keys in the order of insertion, which gives the
            // dictionary's order; plain nlohmann::json would sort them.
            object[key] = std::move(*json);
        }
        return object;
    }
    }
    return std::nullopt;
}

} // namespace

std::optional<Value> parseJSON(std::string_view bytes, size_t maxDepth, std::optional<Error>* error)
{
    ValueBuilder builder(maxDepth);
    bool parsed = false;
    try {
        parsed = nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &builder);
    } catch (const std::exception& exception) {
        // Only running out of memory gets here; the parser reports syntax through the builder.
        builder.error() = jsonError(JSONErrorCode::Syntax, exception.what());
    }
    if (parsed && builder.result())
        return std::move(builder.result());
    // The fallback text covers a failure for which the builder recorded no error, so a caller that
    // asked for one always gets it.
    if (error)
        *error = builder.error() ? *builder.error() : jsonError(JSONErrorCode::Syntax, "not a JSON text");
    return std::nullopt;
}

std::optional<std::string> writeJSON(const Value& value, std::optional<Error>* error)
{
    std::optional<Error> failure;
    auto json = toJSON(value, failure);
    if (!json) {
        if (error)
            *error = failure;
        return std::nullopt;
    }
    // An indent of -1 prints everything on one line, and false keeps non-ASCII characters as UTF-8
    // instead of escapes. The default error handler would throw on bad UTF-8; this one replaces
    // it.
    return json->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace foundation
