/*
 * Builds the errors of the network layer and recognises them again, all under one domain.
 */
#include "platform/net/ErrorCode.h"

namespace net {

foundation::Error makeError(ErrorCode code, std::string localizedDescription, foundation::Value userInfo)
{
    return foundation::Error(errorDomain, static_cast<int>(code), std::move(localizedDescription), std::move(userInfo));
}

foundation::Error cancelledError()
{
    return makeError(ErrorCode::Cancelled, "The request was cancelled");
}

foundation::Error timedOutError()
{
    return makeError(ErrorCode::TimedOut, "The request timed out");
}

bool hasCode(const foundation::Error& error, ErrorCode code)
{
    // Codes are plain integers that another domain may use as well, so 4 means Cancelled only
    // together with this domain.
    return error.domain() == errorDomain && error.code() == static_cast<int>(code);
}

} // namespace net
