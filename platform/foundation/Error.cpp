/*
 * Takes ownership of the parts of a failure and formats the domain, code and text into one line;
 * the user info is left out of it.
 */
#include "platform/foundation/Error.h"

#include <fmt/format.h>

namespace foundation {

Error::Error(std::string domain, int code, std::string localizedDescription, Value userInfo)
    : _domain(std::move(domain))
    , _code(code)
    , _localizedDescription(std::move(localizedDescription))
    , _userInfo(std::move(userInfo))
{
}

std::string Error::description() const
{
    return fmt::format("Error Domain={} Code={} \"{}\"", _domain, _code, _localizedDescription);
}

} // namespace foundation
