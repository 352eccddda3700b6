/*
 * Reads and writes the comments identity directly in the standard user defaults, with no copy in
 * memory, so a getter sees whatever was stored last. Both setters write the two login flags as a
 * pair, one on and the other off, before the name and address, and end with synchronize.
 */
#include "core/KRCommentsIdentity.h"

#include "platform/foundation/UserDefaults.h"

namespace {

foundation::UserDefaults& defaults()
{
    return foundation::UserDefaults::standard();
}

// An absent value clears its key, so that a new profile is not mixed with the name or address of
// an earlier login.
void setOrRemove(const std::optional<std::string>& value, const char* key)
{
    if (value)
        defaults().setObject(*value, key);
    else
        defaults().removeObjectForKey(key);
}

} // namespace

bool KRCommentsIdentity::loggedinWithFacebook()
{
    return defaults().boolForKey(loggedinWithFacebookKey);
}

bool KRCommentsIdentity::loggedinWithEmail()
{
    return defaults().boolForKey(loggedinWithEmailKey);
}

bool KRCommentsIdentity::loggedin()
{
    return loggedinWithEmail() || loggedinWithFacebook();
}

std::optional<std::string> KRCommentsIdentity::name()
{
    return defaults().stringForKey(nameKey);
}

std::optional<std::string> KRCommentsIdentity::email()
{
    return defaults().stringForKey(emailKey);
}

std::optional<std::string> KRCommentsIdentity::facebookID()
{
    return defaults().stringForKey(facebookIDKey);
}

void KRCommentsIdentity::setTypedIn(const std::string& name, const std::string& email)
{
    auto& store = defaults();
    store.setBool(true, loggedinWithEmailKey);
    store.setBool(false, loggedinWithFacebookKey);
    store.setObject(name, nameKey);
    store.setObject(email, emailKey);
    store.synchronize();
}

void KRCommentsIdentity::setFromFacebook(const std::optional<std::string>& name,
    const std::optional<std::string>& email, const std::optional<std::string>& facebookID)
{
    auto& store = defaults();
    store.setBool(false, loggedinWithEmailKey);
    store.setBool(true, loggedinWithFacebookKey);
    setOrRemove(name, nameKey);
    setOrRemove(email, emailKey);
    setOrRemove(facebookID, facebookIDKey);
    store.synchronize();
}

bool KRCommentsIdentity::hasCompleteFacebookLogin()
{
    // The name and address are tested for presence only, not for empty text.
    return loggedinWithFacebook() && name() && email();
}
