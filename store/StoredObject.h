#pragma once

#include "platform/data/ManagedObject.h"
#include "platform/foundation/Date.h"

#include <optional>
#include <string>
#include <string_view>

// The base of the article store's entity classes: typed readings of the stored values,
// where a value that is not set reads as nothing.
class StoredObject : public data::ManagedObject {
protected:
    std::optional<std::string> stringForKey(std::string_view key) const;
    void setString(const std::optional<std::string>& value, std::string_view key);
    std::optional<foundation::Date> dateForKey(std::string_view key) const;
    void setDate(const std::optional<foundation::Date>& value, std::string_view key);
};
