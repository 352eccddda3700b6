/*
 * Answers questions about accounts by parsing the accounts file anew and turning its entries into
 * Account objects. An access request is answered on a serial queue and, when granted, notes the
 * kind in the store's own set. accountsWithAccountType looks in that set before it reads the file,
 * so it gives nothing until a request has been granted. The static lookups skip the set. The mutex
 * guards only the set, because each file read works on its own local value.
 */
#include "platform/social/AccountStore.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"

#include <optional>

namespace social {

namespace {

// One queue for the whole process: requests made through different stores also run one after
// another.
foundation::DispatchQueue& accountsQueue()
{
    static auto queue = foundation::DispatchQueue::serial("accounts");
    return *queue;
}

// Callers share one object per kind. Null for any other identifier, which also makes
// accountsOfType give no accounts for it.
std::shared_ptr<const AccountType> knownType(const std::string& identifier)
{
    static const auto facebook = std::make_shared<const AccountType>(AccountTypeIdentifierFacebook);
    static const auto twitter = std::make_shared<const AccountType>(AccountTypeIdentifierTwitter);
    if (identifier == facebook->identifier())
        return facebook;
    if (identifier == twitter->identifier())
        return twitter;
    return nullptr;
}

// The file as it stands now: nothing when there is none or it cannot be read (which is
// logged, without its content: it holds tokens).
foundation::Value readAccountsFile()
{
    auto path = AccountStore::accountsFile();
    if (!foundation::files::exists(path))
        return {};
    auto bytes = foundation::files::read(path);
    // A failed read and a failed parse both end as an empty optional, so the test below covers
    // both.
    auto document = bytes ? foundation::parseJSON(*bytes, 8) : std::nullopt;
    if (!document || !document->isDictionary()) {
        foundation::log("accounts: the accounts file cannot be read; the device counts as having no account");
        return {};
    }
    return std::move(*document);
}

std::vector<std::shared_ptr<const Account>> accountsOfType(const foundation::Value& file, const std::string& identifier)
{
    std::vector<std::shared_ptr<const Account>> accounts;
    auto type = knownType(identifier);
    const auto& entries = file["accounts"].array();
    if (!type)
        return accounts;
    for (size_t index = 0; index < entries.size(); ++index) {
        const auto& entry = entries[index];
        const auto* kind = entry["type"].string();
        const auto* token = entry["oauthToken"].string();
        if (!kind || *kind != identifier)
            continue;
        if (!token || token->empty()) {
            foundation::log("accounts: account {} of the accounts file has no token; skipped", index);
            continue;
        }
        const auto* accountID = entry["identifier"].string();
        const auto* username = entry["username"].string();
        // An entry without an identifier is named by its place in the whole array, other kinds and
        // skipped entries included: the first Twitter account, standing third in the file, becomes
        // "2".
        accounts.push_back(std::make_shared<const Account>(type, accountID ? *accountID : std::to_string(index),
            username ? *username : std::string(), std::make_shared<const AccountCredential>(*token)));
    }
    return accounts;
}

// Only Facebook requests have a rule for their options; other kinds pass with whatever they bring.
std::optional<foundation::Error> invalidOptions(const AccountType& type, const foundation::Value& options)
{
    if (type.identifier() != AccountTypeIdentifierFacebook)
        return std::nullopt;
    const auto* appID = options[FacebookAppIdKey].string();
    if (appID && !appID->empty())
        return std::nullopt;
    return foundation::Error(AccountsErrorDomain, static_cast<int>(AccountsErrorCode::AccessInfoInvalid),
        "The Facebook application id is missing");
}

} // namespace

std::shared_ptr<AccountStore> AccountStore::make()
{
    return std::shared_ptr<AccountStore>(new AccountStore());
}

std::filesystem::path AccountStore::accountsFile()
{
    return foundation::Container::current().library() / "Accounts" / "Accounts.json";
}

std::vector<std::shared_ptr<const Account>> AccountStore::deviceAccountsOfType(const std::string& identifier)
{
    return accountsOfType(readAccountsFile(), identifier);
}

std::shared_ptr<const AccountType> AccountStore::accountTypeWithAccountTypeIdentifier(const std::string& identifier) const
{
    return knownType(identifier);
}

void AccountStore::requestAccessToAccountsWithType(
    std::shared_ptr<const AccountType> type, foundation::Value options, AccessCompletion completion)
{
    // The closure owns all it uses, and self keeps the store alive until the answer is given, even
    // if the caller has let go of it.
    accountsQueue().async([self = shared_from_this(), type = std::move(type), options = std::move(options),
                              completion = std::move(completion)] {
        // The error passed on is a local of this closure, so a completion that needs it later must
        // copy it. An empty completion is allowed.
        auto answer = [&](bool granted, const foundation::Error* error) {
            if (completion)
                completion(granted, error);
        };
        if (!type) {
            foundation::Error error(AccountsErrorDomain, static_cast<int>(AccountsErrorCode::AccessInfoInvalid),
                "No account type was given");
            answer(false, &error);
            return;
        }
        if (auto error = invalidOptions(*type, options)) {
            answer(false, &*error);
            return;
        }
        auto file = readAccountsFile();
        const auto* access = file["access"][type->identifier()].string();
        // Counts only entries with a token, so a kind whose entries all lack one is treated as
        // having no account.
        bool hasAccounts = !accountsOfType(file, type->identifier()).empty();
        if (access && *access == "denied") {
            answer(false, nullptr);
            return;
        }
        if (!hasAccounts && !(access && *access == "granted")) {
            foundation::Error error(AccountsErrorDomain, static_cast<int>(AccountsErrorCode::AccountNotFound),
                "No " + type->identifier() + " account is set up on this device");
            answer(false, &error);
            return;
        }
        {
            // The grant is stored before the answer, so the completion can fetch the accounts at
            // once. The lock ends before the answer too: accountsWithAccountType takes the same
            // mutex, which must not be locked twice by one thread.
            std::lock_guard lock(self->_mutex);
            self->_grantedTypes.insert(type->identifier());
        }
        answer(true, nullptr);
    });
}

// The grant belongs to this object; another store has to ask for itself. The lock is released
// before the file is read.
std::vector<std::shared_ptr<const Account>> AccountStore::accountsWithAccountType(const AccountType& type) const
{
    {
        std::lock_guard lock(_mutex);
        if (!_grantedTypes.contains(type.identifier()))
            return {};
    }
    return accountsOfType(readAccountsFile(), type.identifier());
}

} // namespace social
