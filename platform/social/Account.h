#pragma once

#include <memory>
#include <string>

namespace social {

// The identifiers of the account kinds the device can hold.
inline constexpr const char* AccountTypeIdentifierFacebook = "facebook";
inline constexpr const char* AccountTypeIdentifierTwitter = "twitter";

// One kind of account, named by its identifier.
class AccountType {
public:
    explicit AccountType(std::string identifier) : _identifier(std::move(identifier)) {}
    const std::string& identifier() const { return _identifier; }

private:
    std::string _identifier;
};

// What the account signs requests with.
class AccountCredential {
public:
    explicit AccountCredential(std::string oauthToken) : _oauthToken(std::move(oauthToken)) {}
    // A secret: signs requests, and is never logged or shown.
    const std::string& oauthToken() const { return _oauthToken; }

private:
    std::string _oauthToken;
};

// One account set up on the device. Immutable; safe to share between threads.
class Account {
public:
    Account(std::shared_ptr<const AccountType> type, std::string identifier, std::string username,
        std::shared_ptr<const AccountCredential> credential)
        : _type(std::move(type))
        , _identifier(std::move(identifier))
        , _username(std::move(username))
        , _credential(std::move(credential))
    {
    }

    const std::shared_ptr<const AccountType>& accountType() const { return _type; }
    const std::string& identifier() const { return _identifier; }
    // How the account is shown ("ada.lovelace"); may be an e-mail address, so it is not
    // logged either.
    const std::string& username() const { return _username; }
    const std::shared_ptr<const AccountCredential>& credential() const { return _credential; }

private:
    std::shared_ptr<const AccountType> _type;
    std::string _identifier;
    std::string _username;
    std::shared_ptr<const AccountCredential> _credential;
};

} // namespace social
