#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/net/Response.h"
#include "platform/social/Account.h"

#include <functional>
#include <memory>
#include <string>

namespace social {

inline constexpr const char* ServiceTypeFacebook = "facebook";
inline constexpr const char* ServiceTypeTwitter = "twitter";

inline constexpr const char* SocialErrorDomain = "SocialErrorDomain";

enum class SocialErrorCode {
    // The URL is neither https nor http to a loopback host; the account's token stays home.
    InsecureURL = 1,
    // The account is not one of the request's service, or the service cannot sign.
    AccountMismatch = 2,
};

enum class RequestMethod { GET, POST, DELETE };

// A request to a social service's API, signed with one of the device's accounts: a
// Facebook request carries the account's token as its "access_token" parameter. The
// parameters go into the query (GET, DELETE) or a form body (POST). Performed over the
// network layer; the handler runs on the social layer's own serial queue ("social"),
// never on the main thread, with the reply (any status) or the error. The token is never
// logged, and neither is the signed URL.
class Request : public std::enable_shared_from_this<Request> {
public:
    using Handler = std::function<void(const net::Response* response, const foundation::Error* error)>;

    static std::shared_ptr<Request> requestForServiceType(
        std::string serviceType, RequestMethod method, foundation::URL url, foundation::Dictionary parameters);

    const std::string& serviceType() const { return _serviceType; }
    RequestMethod requestMethod() const { return _method; }
    const foundation::URL& URL() const { return _url; }
    const foundation::Dictionary& parameters() const { return _parameters; }
    const std::shared_ptr<const Account>& account() const { return _account; }
    void setAccount(std::shared_ptr<const Account> account) { _account = std::move(account); }

    // Sends the request; the handler is called once. A request without an account goes
    // unsigned.
    void performRequestWithHandler(Handler handler);

private:
    Request(std::string serviceType, RequestMethod method, foundation::URL url, foundation::Dictionary parameters);

    std::string _serviceType;
    RequestMethod _method;
    foundation::URL _url;
    foundation::Dictionary _parameters;
    std::shared_ptr<const Account> _account;
};

} // namespace social
