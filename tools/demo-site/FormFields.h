#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace demosite {

// The fields of a form body or a query string ("a=1&b=two"), decoded and kept in the
// order in which they came, so that the request log shows them as the client sent them.
class FormFields {
public:
    static FormFields parse(std::string_view text);

    // The last value of the key, as a field sent twice counts with its later value;
    // nullptr when the key is absent.
    const std::string* value(std::string_view key) const;
    const std::vector<std::pair<std::string, std::string>>& entries() const { return _entries; }

private:
    std::vector<std::pair<std::string, std::string>> _entries;
};

} // namespace demosite
