#pragma once

#include "platform/foundation/URL.h"
#include "platform/net/HeaderFields.h"

#include <memory>
#include <optional>
#include <string>

namespace web {

enum class URLRequestCachePolicy {
    UseProtocolCachePolicy,
    ReloadIgnoringLocalCacheData,
    ReturnCacheDataElseLoad,
    ReturnCacheDataDontLoad,
};

// What a web view is asked to load: a plain value, copied freely. A request made without
// a URL (from text that is no URL) loads nothing.
class URLRequest {
public:
    static constexpr double defaultTimeoutInterval = 60;

    URLRequest() = default;
    explicit URLRequest(std::optional<foundation::URL> url) : _url(std::move(url)) {}
    static URLRequest requestWithURL(std::optional<foundation::URL> url) { return URLRequest(std::move(url)); }

    const std::optional<foundation::URL>& URL() const { return _url; }
    void setURL(std::optional<foundation::URL> url) { _url = std::move(url); }
    // "GET" unless set.
    const std::string& HTTPMethod() const { return _method; }
    void setHTTPMethod(std::string method) { _method = std::move(method); }
    const net::HeaderFields& allHTTPHeaderFields() const { return _headers; }
    void setAllHTTPHeaderFields(net::HeaderFields headers) { _headers = std::move(headers); }
    // Replaces an earlier field of that name.
    void setValueForHTTPHeaderField(std::string value, std::string field) { _headers.set(std::move(field), std::move(value)); }
    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const { return _headers.value(field); }
    const std::string& HTTPBody() const { return _body; }
    void setHTTPBody(std::string body) { _body = std::move(body); }
    // A body read when the request is sent, in place of HTTPBody; shared by the copies.
    const std::shared_ptr<const std::string>& HTTPBodyStream() const { return _bodyStream; }
    void setHTTPBodyStream(std::shared_ptr<const std::string> stream) { _bodyStream = std::move(stream); }
    URLRequestCachePolicy cachePolicy() const { return _cachePolicy; }
    void setCachePolicy(URLRequestCachePolicy policy) { _cachePolicy = policy; }
    bool HTTPShouldHandleCookies() const { return _shouldHandleCookies; }
    void setHTTPShouldHandleCookies(bool handle) { _shouldHandleCookies = handle; }
    bool HTTPShouldUsePipelining() const { return _shouldUsePipelining; }
    void setHTTPShouldUsePipelining(bool pipelining) { _shouldUsePipelining = pipelining; }
    // Seconds without activity after which the load fails.
    double timeoutInterval() const { return _timeoutInterval; }
    void setTimeoutInterval(double seconds) { _timeoutInterval = seconds; }

    // The body that goes out: the stream's bytes when there is one.
    const std::string& bodyToSend() const { return _bodyStream ? *_bodyStream : _body; }
    // The URL's text, "" without one.
    std::string URLString() const { return _url ? _url->absoluteString() : std::string(); }

private:
    std::optional<foundation::URL> _url;
    std::string _method = "GET";
    net::HeaderFields _headers;
    std::string _body;
    std::shared_ptr<const std::string> _bodyStream;
    URLRequestCachePolicy _cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy;
    bool _shouldHandleCookies = true;
    bool _shouldUsePipelining = false;
    double _timeoutInterval = defaultTimeoutInterval;
};

} // namespace web
