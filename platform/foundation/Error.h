#pragma once

#include "platform/foundation/Value.h"

#include <string>

namespace foundation {

// A failure handed to a caller: a domain that names the layer it came from, a code that
// callers can switch on, a text for people and optional details.
class Error {
public:
    Error(std::string domain, int code, std::string localizedDescription, Value userInfo = {});

    const std::string& domain() const { return _domain; }
    int code() const { return _code; }
    const std::string& localizedDescription() const { return _localizedDescription; }
    const Value& userInfo() const { return _userInfo; }

    // "Error Domain=<domain> Code=<code> \"<description>\"", for log lines.
    std::string description() const;

private:
    std::string _domain;
    int _code;
    std::string _localizedDescription;
    Value _userInfo;
};

} // namespace foundation
