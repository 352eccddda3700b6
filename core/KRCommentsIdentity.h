#pragma once

#include <optional>
#include <string>

// The name and e-mail address under which the reader writes comments, kept in the
// standard user defaults so that it survives restarts. The identity is either typed in or
// taken from the reader's Facebook profile; at most one of the two login flags is on after
// any change made here. The keys are the whole system's: the settings' sign-out clears
// both flags and removes name and e-mail, and keeps the Facebook user id. Safe from any
// thread, like the user defaults. The e-mail address is never logged.
class KRCommentsIdentity {
public:
    static constexpr const char* loggedinWithFacebookKey = "SVCommentsLoggedinWithFacebook";
    static constexpr const char* loggedinWithEmailKey = "SVCommentsLoggedinWithEmail";
    static constexpr const char* nameKey = "SVCommentsName";
    static constexpr const char* emailKey = "SVCommentsEmail";
    static constexpr const char* facebookIDKey = "SVUserFacebookID";

    // The flags' Boolean readings, off when absent.
    static bool loggedinWithFacebook();
    static bool loggedinWithEmail();
    // Either login.
    static bool loggedin();
    static std::optional<std::string> name();
    static std::optional<std::string> email();
    // The Facebook user id of the last Facebook login.
    static std::optional<std::string> facebookID();

    // A typed-in login: it replaces a Facebook login, whose user id stays stored.
    static void setTypedIn(const std::string& name, const std::string& email);
    // The identity of a Facebook login, from the reader's profile. A profile value that is
    // missing removes the stored one, so that the next login asks for the profile again.
    static void setFromFacebook(const std::optional<std::string>& name, const std::optional<std::string>& email,
        const std::optional<std::string>& facebookID);
    // A Facebook login whose name and e-mail are both stored needs no new login.
    static bool hasCompleteFacebookLogin();
};
