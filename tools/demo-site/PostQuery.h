#pragma once

#include "tools/demo-site/FormFields.h"

#include <optional>
#include <string>

namespace demosite {

// What a posts request asks for, read from its fields.
struct PostQuery {
    static constexpr unsigned defaultLimit = 15;
    static constexpr unsigned maximumLimit = 100;

    // "limit" (missing, 0 or not a number: the default; capped at the maximum), "offset"
    // (missing or not a number: 0), "category" and "search" (ignored when empty). The
    // client's "postcount", "nocache", "app_version" and "platform" change nothing.
    static PostQuery fromFields(const FormFields& fields);

    unsigned limit = defaultLimit;
    unsigned offset = 0;
    std::optional<std::string> category;
    std::optional<std::string> search;
};

} // namespace demosite
