/*
 * Sends calls to a social service's API one at a time and hands each outcome to the caller's
 * handler. performRequestWithHandler() queues a block that signs a copy of the parameters if an
 * account is set, encodes them into the query or the body, sends and reports. The checks on the
 * account and the URL come before the token is read, and a failed check goes to the handler
 * without touching the network.
 */
#include "platform/social/Request.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/net/SynchronousRequest.h"
#include "platform/social/ServiceSettings.h"

#include <optional>

namespace social {

namespace {

// The queue is serial and send() holds it until the outcome is in, so a slow reply or a slow
// handler delays the requests behind it.
foundation::DispatchQueue& socialQueue()
{
    static auto queue = foundation::DispatchQueue::serial("social");
    return *queue;
}

std::string methodName(RequestMethod method)
{
    switch (method) {
    case RequestMethod::GET:
        return "GET";
    case RequestMethod::POST:
        return "POST";
    case RequestMethod::DELETE:
        return "DELETE";
    }
    return "GET";
}

// Keys and values are escaped before they are joined, so an '&' or '=' inside a value cannot split
// a pair. No entries give an empty text.
std::string encodedFields(const foundation::Dictionary& fields)
{
    std::string text;
    for (const auto& [key, value] : fields.entries()) {
        if (!text.empty())
            text += '&';
        text += foundation::escapeFormValue(key) + '=' + foundation::escapeFormValue(value.stringValue());
    }
    return text;
}

foundation::Error socialError(SocialErrorCode code, std::string description)
{
    return foundation::Error(SocialErrorDomain, static_cast<int>(code), std::move(description));
}

} // namespace

std::shared_ptr<Request> Request::requestForServiceType(
    std::string serviceType, RequestMethod method, foundation::URL url, foundation::Dictionary parameters)
{
    return std::shared_ptr<Request>(new Request(std::move(serviceType), method, std::move(url), std::move(parameters)));
}

Request::Request(std::string serviceType, RequestMethod method, foundation::URL url, foundation::Dictionary parameters)
    : _serviceType(std::move(serviceType))
    , _method(method)
    , _url(std::move(url))
    , _parameters(std::move(parameters))
{
}

void Request::performRequestWithHandler(Handler handler)
{
    // The captured pointer keeps the request alive until the block has run, even if the caller
    // drops it at once.
    socialQueue().async([self = shared_from_this(), handler = std::move(handler)] {
        auto fail = [&](const foundation::Error& error) {
            if (handler)
                handler(nullptr, &error);
        };
        // The token goes into this copy, so parameters() never shows it.
        auto fields = self->_parameters;
        if (self->_account) {
            const auto& type = self->_account->accountType();
            // Facebook is the one service signed here: a Twitter request with an account ends in
            // AccountMismatch even when the account is a Twitter one.
            if (self->_serviceType != ServiceTypeFacebook || !type || type->identifier() != self->_serviceType) {
                fail(socialError(SocialErrorCode::AccountMismatch, "The account cannot sign requests of this service"));
                return;
            }
            if (!ServiceSettings::isSafeForSecrets(self->_url)) {
                fail(socialError(SocialErrorCode::InsecureURL, "A signed request goes over https only"));
                return;
            }
            fields.set("access_token", self->_account->credential()->oauthToken());
        }
        std::string encoded = encodedFields(fields);
        std::string target = self->_url.absoluteString();
        bool inBody = self->_method == RequestMethod::POST;
        if (!inBody && !encoded.empty()) {
            // The parameters have to go in front of a fragment: "/p?a=1#f" with b=2 becomes
            // "/p?a=1&b=2#f". A URL that already ends in a bare '?' gets no second separator.
            auto fragment = target.find('#');
            std::string tail = fragment == std::string::npos ? std::string() : target.substr(fragment);
            target = target.substr(0, fragment);
            target += (self->_url.query() ? (self->_url.query()->empty() ? "" : "&") : "?") + encoded + tail;
        }
        auto url = foundation::URL::URLWithString(target);
        if (!url) {
            fail(socialError(SocialErrorCode::InsecureURL, "The request's URL cannot be made"));
            return;
        }
        net::SynchronousRequest request(*url);
        request.setRequestMethod(methodName(self->_method));
        if (inBody) {
            request.addRequestHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
            request.setPostBody(encoded);
        }
        auto result = request.send();
        // Both pointers lead into the local result, so a handler copies what it wants to keep.
        if (handler)
            handler(result.response.get(), result.error ? &*result.error : nullptr);
    });
}

} // namespace social
