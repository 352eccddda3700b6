/*
 * Reads the social layer's settings and turns away values it cannot use. Both base URLs go through
 * baseURLSetting(), which applies isSafeForSecrets(), the same test a signed Request must pass
 * before it takes the token.
 */
#include "platform/social/ServiceSettings.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

namespace social {

namespace {

foundation::URL baseURLSetting(const char* key, const char* fallback)
{
    if (auto text = foundation::Settings::stringForKey(key)) {
        auto url = foundation::URL::URLWithString(*text);
        if (url && ServiceSettings::isSafeForSecrets(*url))
            return *url;
        foundation::log("social: the {} setting is not an https URL; {} is used", key, fallback);
    }
    // The fallback has to parse as a URL, since the result is dereferenced as it is.
    return *foundation::URL::URLWithString(fallback);
}

} // namespace

foundation::URL ServiceSettings::graphBaseURL()
{
    return baseURLSetting("GraphBaseURL", "https://graph.facebook.com");
}

foundation::URL ServiceSettings::avatarBaseURL()
{
    return baseURLSetting("AvatarBaseURL", "https://www.gravatar.com");
}

std::optional<std::string> ServiceSettings::mailSenderAddress()
{
    auto address = foundation::Settings::stringForKey("MailSenderAddress");
    // Only an '@' is looked for; a text without one counts as no address.
    if (!address || address->find('@') == std::string::npos)
        return std::nullopt;
    return address;
}

bool ServiceSettings::isSafeForSecrets(const foundation::URL& url)
{
    // Without a host the scheme does not matter: the URL is refused.
    if (url.host().empty())
        return false;
    return url.scheme() == "https" || (url.scheme() == "http" && foundation::isLoopbackHost(url.host()));
}

} // namespace social
