#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"
#include "platform/net/HeaderFields.h"
#include "platform/net/Response.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace net {

class Transfer;

// One HTTP request, run on the network thread and answered on the main run loop. Every
// request sends the application's User-Agent, asks for gzip (and inflates it), sends and
// stores cookies in the shared store, follows at most 5 redirects and times out after the
// settings' seconds without activity. Any HTTP status completes it; only transport
// failures, time-outs, caps and cancellation fail it.
//
// Configure it, then start it (from any thread). While it runs, the network layer keeps it
// alive, so an owner that lets go of it still gets its handlers called; the handlers,
// cancel() and the results belong to the main thread.
class HTTPRequest : public std::enable_shared_from_this<HTTPRequest> {
public:
    using CompletionHandler = std::function<void(const Response&)>;
    using FailureHandler = std::function<void(const foundation::Error&)>;
    using ResponseHeadersHandler = std::function<void(const Response&)>;

    static std::shared_ptr<HTTPRequest> requestWithURL(foundation::URL url);
    virtual ~HTTPRequest();
    HTTPRequest(const HTTPRequest&) = delete;
    HTTPRequest& operator=(const HTTPRequest&) = delete;

    const foundation::URL& url() const { return _url; }

    // "GET" unless set; a request with a body and the method GET is sent as a POST.
    void setRequestMethod(std::string method) { _requestMethod = std::move(method); }
    const std::string& requestMethod() const { return _requestMethod; }
    // Replaces an earlier field of that name. A "User-Agent" field replaces the
    // application's.
    void addRequestHeader(std::string name, std::string value) { _requestHeaders.set(std::move(name), std::move(value)); }
    const HeaderFields& requestHeaders() const { return _requestHeaders; }
    void setPostBody(std::string body) { _postBody = std::move(body); }
    const std::string& postBody() const { return _postBody; }

    // Writes the body to this file in place of memory: into a temporary file beside it,
    // moved onto the path when the transfer completed (whatever the HTTP status; the
    // handler reads it). A failed or cancelled transfer leaves the path untouched.
    void setDownloadDestinationPath(std::filesystem::path path) { _downloadDestinationPath = std::move(path); }
    const std::filesystem::path& downloadDestinationPath() const { return _downloadDestinationPath; }

    // No: a redirect reply completes the request as it stands (its status and its
    // "Location"), for callers that decide on each hop themselves (the web view).
    void setShouldFollowRedirects(bool follow) { _shouldFollowRedirects = follow; }
    // No: the request carries no cookies of the shared store, and its reply's cookies are
    // not kept.
    void setShouldHandleCookies(bool handle) { _shouldHandleCookies = handle; }
    // Seconds without activity after which this request times out, in place of the
    // settings' value; zero or less keeps the settings' value.
    void setTimeOutSeconds(double seconds) { _timeOutSeconds = seconds; }

    // How many more attempts follow a time-out before the request fails with it.
    void setNumberOfTimesToRetryOnTimeout(int count) { _numberOfTimesToRetryOnTimeout = count; }
    // No: a fresh connection that is closed after the reply.
    void setShouldAttemptPersistentConnection(bool attempt) { _shouldAttemptPersistentConnection = attempt; }

    // Handlers run on the main thread and are read when they run, so one set while the
    // request runs is the one called. The headers handler runs when the final reply's
    // header fields have arrived, before the body, for a request that had one when it
    // started; the completion or the failure runs once.
    void setCompletionHandler(CompletionHandler handler);
    void setFailureHandler(FailureHandler handler);
    void setResponseHeadersHandler(ResponseHeadersHandler handler);

    // Starts the transfer; a request runs once. Safe from any thread.
    void startAsynchronous();
    // A running request fails with the cancellation error on a later turn of the main run
    // loop (never inside cancel itself). No effect on a request that is not running.
    void cancel();
    // Drops the handlers, then cancels: for an owner that does not want to hear of it.
    void clearHandlersAndCancel();

    bool isExecuting() const;
    bool isFinished() const;
    bool isCancelled() const;

    // After completion (main thread): the response, else nullptr.
    const Response* response() const { return _response.get(); }
    int responseStatusCode() const { return _response ? _response->statusCode() : 0; }
    // After a failure (main thread): the error, else nullptr.
    const foundation::Error* error() const { return _error ? &*_error : nullptr; }

protected:
    explicit HTTPRequest(foundation::URL url);
    // Called once when the request starts, to fill the body and its header fields.
    virtual void buildPostBody();

private:
    enum class State { Ready, Running, Finished };

    void deliverHeaders(const Response& response);
    void deliverCompletion(std::shared_ptr<const Response> response);
    void deliverFailure(const foundation::Error& error);
    void reportCancellation();

    foundation::URL _url;
    std::string _requestMethod = "GET";
    HeaderFields _requestHeaders;
    std::string _postBody;
    std::filesystem::path _downloadDestinationPath;
    int _numberOfTimesToRetryOnTimeout = 0;
    bool _shouldAttemptPersistentConnection = true;
    bool _shouldFollowRedirects = true;
    bool _shouldHandleCookies = true;
    double _timeOutSeconds = 0;

    mutable std::mutex _mutex;
    State _state = State::Ready;
    bool _cancelled = false;
    CompletionHandler _completionHandler;
    FailureHandler _failureHandler;
    ResponseHeadersHandler _responseHeadersHandler;
    std::shared_ptr<Transfer> _transfer;

    std::shared_ptr<const Response> _response;
    std::optional<foundation::Error> _error;
};

} // namespace net
