#pragma once

#include "platform/foundation/Error.h"

#include <memory>
#include <optional>
#include <string_view>

class SVBanner;

// The readers of the maker's service's replies: whatever bytes arrive, they answer or
// give nothing, and never end the process. Pure; any thread.
class SVReplies {
public:
    // Whether a subscription reply names this very device: an object whose "device" object
    // carries the global identifier as its "device_guid", letter case included. Anything
    // else, however it is shaped, does not.
    static bool confirmsDevice(std::string_view body, std::string_view globalIdentifier);

    // The banner of a banner reply; nothing when the reply names none, and nothing with the
    // reader's error in `error` when the body is no JSON object or array.
    static std::shared_ptr<SVBanner> banner(std::string_view body, std::optional<foundation::Error>& error);
};
