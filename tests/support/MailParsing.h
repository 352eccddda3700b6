#pragma once

#include "platform/foundation/Value.h"

#include <filesystem>
#include <optional>

namespace testing_support {

// The mail file as Python's email package reads it (tests/support/parse-mail.py): its
// header names, From, To addresses, decoded Subject, Date, content type and charset, the
// decoded body and any defects found. Nothing when python3 cannot be run.
std::optional<foundation::Value> parseMailWithPython(const std::filesystem::path& message);

} // namespace testing_support
