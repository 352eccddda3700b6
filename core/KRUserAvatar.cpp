/*
 * Picks a picture URL from the stored comments identity, then fetches and decodes the picture.
 * userAvatar() leaves the choice to avatarURL(), and a failure at either stage ends in an empty
 * result, so the caller is not told the reason.
 */
#include "core/KRUserAvatar.h"

#include "core/KRCommentsIdentity.h"
#include "platform/foundation/Digest.h"
#include "platform/graphics/Image.h"
#include "platform/net/SynchronousRequest.h"
#include "platform/social/ServiceSettings.h"

#include <algorithm>

std::string KRUserAvatar::gravatarHash(const std::string& email)
{
    auto first = email.find_first_not_of(" \t\r\n");
    auto last = email.find_last_not_of(" \t\r\n");
    // An empty or all-blank address gives npos and becomes "", which is still hashed.
    std::string address = first == std::string::npos ? std::string() : email.substr(first, last - first + 1);
    // Only A to Z are lowered, whatever the locale; the bytes of other UTF-8 letters stay as they
    // are.
    std::transform(address.begin(), address.end(), address.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return foundation::md5Hex(address);
}

std::optional<foundation::URL> KRUserAvatar::avatarURL(const std::optional<std::string>& facebookID)
{
    // The typed-in login is tested first, so an id passed along with it is ignored.
    if (KRCommentsIdentity::loggedinWithEmail()) {
        auto hash = gravatarHash(KRCommentsIdentity::email().value_or(""));
        return social::ServiceSettings::avatarBaseURL().URLByAppendingPathComponent("avatar/" + hash);
    }
    if (KRCommentsIdentity::loggedinWithFacebook() && facebookID && !facebookID->empty()) {
        auto picture = social::ServiceSettings::graphBaseURL().URLByAppendingPathComponent(
            foundation::escapePathSegment(*facebookID));
        return foundation::URL::URLWithString(picture.absoluteString() + "/picture/?type=square");
    }
    return std::nullopt;
}

std::shared_ptr<gfx::Image> KRUserAvatar::userAvatar(const std::optional<std::string>& facebookID)
{
    auto url = avatarURL(facebookID);
    if (!url)
        return nullptr;
    auto result = net::SynchronousRequest::fetch(*url);
    if (!result.response || result.response->statusCode() < 200 || result.response->statusCode() >= 300)
        return nullptr;
    return gfx::Image::fromData(result.response->body());
}
