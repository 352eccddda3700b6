#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// HTTP header fields in the order they were given or received. Names compare without
// regard to case, as HTTP requires.
class HeaderFields {
public:
    using Field = std::pair<std::string, std::string>;

    // Replaces every earlier field of that name.
    void set(std::string name, std::string value);
    // Keeps earlier fields of that name (a reply may carry several Set-Cookie fields).
    void add(std::string name, std::string value);
    bool remove(std::string_view name);

    // The first value of that name.
    std::optional<std::string> value(std::string_view name) const;
    std::vector<std::string> values(std::string_view name) const;
    bool contains(std::string_view name) const;

    const std::vector<Field>& fields() const { return _fields; }
    bool empty() const { return _fields.empty(); }
    void clear() { _fields.clear(); }
    void reserve(size_t count) { _fields.reserve(count); }

    static bool sameName(std::string_view a, std::string_view b);

private:
    std::vector<Field> _fields;
};

} // namespace net
