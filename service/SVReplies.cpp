/*
 * Parses the service's JSON replies under a nesting limit and takes from each just the one answer
 * its caller needs, keeping no state between calls.
 */
#include "service/SVReplies.h"

#include "platform/foundation/JSON.h"
#include "service/SVBanner.h"

namespace {

// Nesting deeper than any reply of the service has.
constexpr size_t kMaximumDepth = 64;

} // namespace

bool SVReplies::confirmsDevice(std::string_view body, std::string_view globalIdentifier)
{
    auto reply = foundation::parseJSON(body, kMaximumDepth);
    if (!reply)
        return false;
    // The pointer is null when the path is missing or holds no string, so a numeric id ends as
    // false.
    const std::string* guid = (*reply)["device"]["device_guid"].string();
    return guid && *guid == globalIdentifier;
}

std::shared_ptr<SVBanner> SVReplies::banner(std::string_view body, std::optional<foundation::Error>& error)
{
    auto reply = foundation::parseJSON(body, kMaximumDepth, &error);
    // A bare 42 parses without error, so the error is made here; otherwise it would look like a
    // reply without a banner.
    if (reply && !reply->isDictionary() && !reply->isArray()) {
        error = foundation::Error(foundation::JSONErrorDomain, int(foundation::JSONErrorCode::Syntax),
            "the reply is neither an object nor an array");
        return nullptr;
    }
    if (!reply)
        return nullptr;
    return SVBanner::bannerFromDictionary(*reply);
}
