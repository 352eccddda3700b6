#pragma once

#include "platform/foundation/URL.h"

#include <optional>
#include <string>

namespace social {

// Where the social services live: settings of the installation (Settings.plist), so that
// the demo and the tests can point them at a site of their own. A base URL must be https,
// or http to a loopback host: what goes to the Graph API carries the account's token.
class ServiceSettings {
public:
    // "GraphBaseURL", else https://graph.facebook.com.
    static foundation::URL graphBaseURL();
    // "AvatarBaseURL", else https://www.gravatar.com.
    static foundation::URL avatarBaseURL();
    // "MailSenderAddress": the address that sends mail; nothing when none is set up.
    static std::optional<std::string> mailSenderAddress();

    // Whether a request to the URL may carry a secret.
    static bool isSafeForSecrets(const foundation::URL& url);
};

} // namespace social
