#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace social {
class Account;
class AccountStore;
} // namespace social

inline constexpr const char* KRFacebookLoginErrorDomain = "KRFacebookLoginErrorDomain";

enum class KRFacebookLoginErrorCode {
    // The configuration has no plugins URL, so the site cannot be told of the login.
    NoRegistrationURL = 1,
};

// The comments login with the device's Facebook account: access to the account, the
// reader's Graph profile ("/me"), the comments identity stored from it, and the site
// plugin told of the login with the account's token. The chain runs on the accounts and
// social queues; alerts go to the main thread, and the saved block runs on the main thread.
// The account, its token and the profile live in memory only, behind one lock, since the
// avatar reads the Facebook id from a background queue while a login may write it. The
// token and the reader's e-mail address are never logged.
class KRFacebookLogin : public std::enable_shared_from_this<KRFacebookLogin> {
public:
    using SavedBlock = std::function<void(const foundation::Error* error)>;
    using Job = std::function<void()>;

    // The id starts as the last login's, from the user defaults.
    static std::shared_ptr<KRFacebookLogin> make();

    // The Facebook login for comments. A Facebook login whose name and e-mail are stored
    // answers at once with no error; otherwise the whole chain runs and the block gets the
    // registration's outcome. When the login fails (no account, access refused, a profile
    // that cannot be read) the block is not called: the reader hears of it by the alert.
    void saveCommentsLoginFromFacebookWithSavedBlock(SavedBlock savedBlock);
    // Access to the device's Facebook account; the job runs once the profile is read.
    void facebookLoginAndDoJob(Job job);
    // The reader's Graph profile with the account of the last access; the job runs on the
    // social queue when the reply is a profile with an id, a name and an e-mail address.
    void getFacebookAccountIDAndDoJob(Job job);

    // Thread-safe.
    std::optional<std::string> facebookID() const;

    // "<plugins>/sarvento-mobile-app-plugin/sv_fb_register.php?token=<token>", the token
    // escaped as a query value; nothing without a plugins URL.
    static std::optional<foundation::URL> registrationURL(const std::string& token);

private:
    KRFacebookLogin() = default;

    void storeIdentityAndRegister(const SavedBlock& savedBlock);
    void accessAnswered(bool granted, const foundation::Error* error, Job job);
    static void showFacebookError(const std::string& message);

    mutable std::mutex _mutex;
    std::shared_ptr<social::AccountStore> _accountStore;
    std::shared_ptr<const social::Account> _facebookAccount;
    std::string _facebookToken;
    std::optional<std::string> _facebookID;
    std::optional<std::string> _facebookName;
    std::optional<std::string> _facebookEmail;
};
