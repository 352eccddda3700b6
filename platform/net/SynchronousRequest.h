#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"
#include "platform/net/HeaderFields.h"
#include "platform/net/Response.h"

#include <memory>
#include <optional>
#include <string>

namespace net {

// A request that blocks its caller until the reply or the failure is there, for work that
// already runs off the main thread (a background queue that reads a picture). It goes
// over the same network thread, cookie store, User-Agent, redirect limit and inactivity
// time-out as every other request, but its answer does not wait for the main run loop.
// Never on the main thread: called there, it fails at once with ErrorCode::OnMainThread
// and sends nothing.
class SynchronousRequest {
public:
    struct Result {
        // The reply, whatever its status; null on failure.
        std::shared_ptr<const Response> response;
        std::optional<foundation::Error> error;
    };

    explicit SynchronousRequest(foundation::URL url) : _url(std::move(url)) {}

    void setRequestMethod(std::string method) { _method = std::move(method); }
    void addRequestHeader(std::string name, std::string value) { _headers.set(std::move(name), std::move(value)); }
    void setPostBody(std::string body) { _body = std::move(body); }

    // Sends the request and waits for its answer. Thread-safe; may be called once or more.
    Result send() const;

    // A GET of the URL.
    static Result fetch(const foundation::URL& url) { return SynchronousRequest(url).send(); }

private:
    foundation::URL _url;
    std::string _method = "GET";
    HeaderFields _headers;
    std::string _body;
};

} // namespace net
