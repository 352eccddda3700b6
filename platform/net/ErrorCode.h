#pragma once

#include "platform/foundation/Error.h"

#include <string>

namespace net {

// The domain of every error that a request reports.
inline constexpr const char* errorDomain = "NetworkRequestErrorDomain";

// The codes of errorDomain: what went wrong, for callers that switch on it.
enum class ErrorCode {
    ConnectionFailure = 1,
    TimedOut = 2,
    TooManyRedirects = 3,
    Cancelled = 4,
    TLSFailure = 5,
    TooLarge = 6,
    Other = 7,
    // A synchronous request was made on the main thread, which it would block.
    OnMainThread = 8,
};

foundation::Error makeError(ErrorCode code, std::string localizedDescription, foundation::Value userInfo = {});
foundation::Error cancelledError();
foundation::Error timedOutError();
// Whether the error is of errorDomain with that code.
bool hasCode(const foundation::Error& error, ErrorCode code);

} // namespace net
