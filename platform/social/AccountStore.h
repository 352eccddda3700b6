#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/social/Account.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace social {

inline constexpr const char* AccountsErrorDomain = "AccountsErrorDomain";

enum class AccountsErrorCode {
    // The device has no account of the kind asked for.
    AccountNotFound = 6,
    // The options of the access request are missing or wrong (a Facebook request without
    // an application id).
    AccessInfoInvalid = 8,
};

// The options of a Facebook access request: the application id (string), the permissions
// asked for (array of strings) and who may see what the application posts.
inline constexpr const char* FacebookAppIdKey = "facebookAppId";
inline constexpr const char* FacebookPermissionsKey = "facebookPermissions";
inline constexpr const char* FacebookAudienceKey = "facebookAudience";
inline constexpr const char* FacebookAudienceOnlyMe = "onlyMe";
inline constexpr const char* FacebookAudienceFriends = "friends";
inline constexpr const char* FacebookAudienceEveryone = "everyone";

// The accounts set up on the device, as the application may use them. They come from the
// accounts file of the application's container (Library/Accounts/Accounts.json, read on
// every question, so that a change shows at once); a container without one has no
// account. The reader's answer to an access request is the file's "access" entry for the
// kind: "denied" refuses without an error, "granted" grants even with no account left
// (access given before the account was removed); otherwise access is granted when the
// device has an account of the kind, and refused with AccountNotFound when it has none.
//
// Thread-safe. The answers to access requests come on the store's own serial queue
// ("accounts"), never on the caller's thread, as the phone's accounts service answers.
class AccountStore : public std::enable_shared_from_this<AccountStore> {
public:
    using AccessCompletion = std::function<void(bool granted, const foundation::Error* error)>;

    static std::shared_ptr<AccountStore> make();
    // The accounts file of the current container.
    static std::filesystem::path accountsFile();
    // The device's accounts of the kind, access or not (the compose sheets ask).
    static std::vector<std::shared_ptr<const Account>> deviceAccountsOfType(const std::string& identifier);
    static bool hasAccountsOfType(const std::string& identifier) { return !deviceAccountsOfType(identifier).empty(); }

    // Nothing for an identifier this store does not know.
    std::shared_ptr<const AccountType> accountTypeWithAccountTypeIdentifier(const std::string& identifier) const;
    // Asks for access to the accounts of the kind. Facebook needs a non-empty application
    // id among the options (else AccessInfoInvalid); the completion is called once.
    void requestAccessToAccountsWithType(
        std::shared_ptr<const AccountType> type, foundation::Value options, AccessCompletion completion);
    // The accounts of the kind once access to them was granted, in the file's order;
    // empty before.
    std::vector<std::shared_ptr<const Account>> accountsWithAccountType(const AccountType& type) const;

private:
    AccountStore() = default;

    mutable std::mutex _mutex;
    std::set<std::string> _grantedTypes;
};

} // namespace social
