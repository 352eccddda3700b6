#pragma once

#include "platform/foundation/URL.h"

#include <memory>
#include <optional>
#include <string>

namespace gfx {
class Image;
}

// The picture of the comments identity: the Gravatar picture of a typed-in address, the
// Graph picture of a Facebook login, none when logged out. Nothing is cached.
class KRUserAvatar {
public:
    // "<avatar base>/avatar/<MD5 of the trimmed, lower-cased address>" for a typed-in
    // login; "<Graph base>/<id>/picture/?type=square" for a Facebook login with a known id.
    static std::optional<foundation::URL> avatarURL(const std::optional<std::string>& facebookID);
    // The picture at that URL, fetched on the calling thread (a background queue: on the
    // main thread the fetch fails at once); nothing when there is no URL, the fetch fails
    // or answers with an error, or the data is not a picture.
    static std::shared_ptr<gfx::Image> userAvatar(const std::optional<std::string>& facebookID);

    // What Gravatar hashes: the address without surrounding blanks, in lower case.
    static std::string gravatarHash(const std::string& email);
};
