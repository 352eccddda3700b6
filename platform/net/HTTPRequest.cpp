/*
 * Runs one request from its configuration to a single report to its owner. Starting it lets the
 * subclass build the body, packs the settings into a Transfer and gives that to the shared
 * Session; the transfer's listener then calls back into the deliver methods. The state moves from
 * Ready to Running to Finished under the mutex, and whichever of completion, failure or cancel()
 * makes the last step decides what is reported. Handlers are copied under the lock and called
 * outside it. Each start is announced to NetworkActivity and matched by one end.
 */
#include "platform/net/HTTPRequest.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/ErrorCode.h"
#include "platform/net/NetworkActivity.h"
#include "platform/net/Session.h"
#include "platform/net/Settings.h"
#include "platform/net/Transfer.h"
#include "platform/net/UserAgent.h"

namespace net {

std::shared_ptr<HTTPRequest> HTTPRequest::requestWithURL(foundation::URL url)
{
    // The constructor is protected, which rules out make_shared; the shared pointer is needed
    // because starting and cancelling call shared_from_this().
    return std::shared_ptr<HTTPRequest>(new HTTPRequest(std::move(url)));
}

HTTPRequest::HTTPRequest(foundation::URL url) : _url(std::move(url)) {}

HTTPRequest::~HTTPRequest() = default;

void HTTPRequest::setCompletionHandler(CompletionHandler handler)
{
    std::lock_guard lock(_mutex);
    _completionHandler = std::move(handler);
}

void HTTPRequest::setFailureHandler(FailureHandler handler)
{
    std::lock_guard lock(_mutex);
    _failureHandler = std::move(handler);
}

void HTTPRequest::setResponseHeadersHandler(ResponseHeadersHandler handler)
{
    std::lock_guard lock(_mutex);
    _responseHeadersHandler = std::move(handler);
}

void HTTPRequest::buildPostBody()
{
    // Only GET is changed, so a method such as PUT set by the caller stays with its body.
    if (!_postBody.empty() && _requestMethod == "GET")
        _requestMethod = "POST";
}

void HTTPRequest::startAsynchronous()
{
    {
        std::lock_guard lock(_mutex);
        if (_state != State::Ready) {
            // The host only: a query or a path (the service's product addresses) may carry a key.
            foundation::log("HTTPRequest: a request to {} was started again; a request runs once", _url.host());
            return;
        }
        // Set in the same locked step as the check, so of two threads that start the request at
        // once only one goes on.
        _state = State::Running;
    }
    // Outside the lock: on the main thread the activity listener hears of it at once, and
    // it may well ask this request how it is doing.
    NetworkActivity::shared().requestStarted();
    // Must precede the parameters, since an override may still change the method, the header
    // fields and the body.
    buildPostBody();

    Transfer::Parameters parameters {
        .url = _url,
        .method = _requestMethod,
        .headers = _requestHeaders,
        .body = _postBody,
        .downloadDestinationPath = _downloadDestinationPath,
        .retriesOnTimeout = _numberOfTimesToRetryOnTimeout,
        .persistentConnection = _shouldAttemptPersistentConnection,
        .followRedirects = _shouldFollowRedirects,
        .handleCookies = _shouldHandleCookies,
        .userAgent = UserAgent::defaultUserAgentString(),
        .settings = Settings::current(),
    };
    if (_timeOutSeconds > 0)
        parameters.settings.timeOutSeconds = _timeOutSeconds;
    // The listener holds the request weakly, so it does not prolong its life; the one owning
    // reference is the one passed to the transfer below.
    std::weak_ptr<HTTPRequest> weak = weak_from_this();
    Transfer::Listener listener {
        .headersReceived = nullptr,
        .completed =
            [weak](std::shared_ptr<const Response> response) {
                if (auto self = weak.lock())
                    self->deliverCompletion(std::move(response));
            },
        .failed =
            [weak](const foundation::Error& error) {
                if (auto self = weak.lock())
                    self->deliverFailure(error);
            },
    };
    // Most requests have no use for the header fields before the body; theirs are not sent
    // over to the main thread at all.
    bool wantsHeaders = false;
    {
        std::lock_guard lock(_mutex);
        wantsHeaders = static_cast<bool>(_responseHeadersHandler);
    }
    if (wantsHeaders) {
        listener.headersReceived = [weak](const Response& response) {
            if (auto self = weak.lock())
                self->deliverHeaders(response);
        };
    }
    // The transfer holds the request until it has reported: that is what keeps a request
    // alive whose owner let go of it.
    auto transfer = std::make_shared<Transfer>(std::move(parameters), std::move(listener), shared_from_this());
    {
        // Checking and storing under one lock leaves cancel() two cases: it finds the transfer and
        // cancels it, or it finds none and this check stops the start. In the second case the
        // report is already queued, and it also ends the activity begun above.
        std::lock_guard lock(_mutex);
        // Cancelled from another thread while it was being set up.
        if (_cancelled)
            return;
        _transfer = transfer;
    }
    Session::shared().start(std::move(transfer));
}

void HTTPRequest::cancel()
{
    std::shared_ptr<Transfer> transfer;
    {
        std::lock_guard lock(_mutex);
        if (_state != State::Running)
            return;
        // Finished from here on, so a reply already on its way is dropped by the state checks in
        // the deliver methods.
        _state = State::Finished;
        _cancelled = true;
        // Moved out so that the session is called without the lock held.
        transfer = std::move(_transfer);
    }
    if (transfer)
        Session::shared().cancel(std::move(transfer));
    // The captured pointer keeps the request alive until the report has run, even if the owner
    // lets go of it now.
    foundation::RunLoop::main().perform([self = shared_from_this()] { self->reportCancellation(); });
}

void HTTPRequest::clearHandlersAndCancel()
{
    {
        // The handlers go first: the report that cancel() queues then finds none to call, but
        // still ends the activity.
        std::lock_guard lock(_mutex);
        _completionHandler = nullptr;
        _failureHandler = nullptr;
        _responseHeadersHandler = nullptr;
    }
    cancel();
}

bool HTTPRequest::isExecuting() const
{
    std::lock_guard lock(_mutex);
    return _state == State::Running;
}

bool HTTPRequest::isFinished() const
{
    std::lock_guard lock(_mutex);
    return _state == State::Finished;
}

bool HTTPRequest::isCancelled() const
{
    std::lock_guard lock(_mutex);
    return _cancelled;
}

void HTTPRequest::deliverHeaders(const Response& response)
{
    ResponseHeadersHandler handler;
    {
        std::lock_guard lock(_mutex);
        if (_state != State::Running)
            return;
        // Copied, because the handler may call cancel() or isExecuting(), which would deadlock on
        // the mutex if it were still held.
        handler = _responseHeadersHandler;
    }
    if (handler)
        handler(response);
}

// A reply that arrives after cancel() is dropped: the owner hears of the cancellation only.
void HTTPRequest::deliverCompletion(std::shared_ptr<const Response> response)
{
    CompletionHandler handler;
    {
        std::lock_guard lock(_mutex);
        if (_state != State::Running)
            return;
        // Claims the outcome: a later failure or cancel() sees Finished and returns.
        _state = State::Finished;
        _transfer.reset();
        handler = _completionHandler;
    }
    // Stored before the handler runs, so response() already answers inside it.
    _response = std::move(response);
    NetworkActivity::shared().requestEnded();
    if (handler)
        handler(*_response);
}

void HTTPRequest::deliverFailure(const foundation::Error& error)
{
    FailureHandler handler;
    {
        std::lock_guard lock(_mutex);
        if (_state != State::Running)
            return;
        // The same claim as for a completion, so at most one of the two is reported.
        _state = State::Finished;
        _transfer.reset();
        handler = _failureHandler;
    }
    _error = error;
    NetworkActivity::shared().requestEnded();
    if (handler)
        handler(*_error);
}

void HTTPRequest::reportCancellation()
{
    // No state check is needed: cancel() has already made the step to Finished, and it can do so
    // only once. The handler is read now, so one replaced after cancel() is the one called.
    FailureHandler handler;
    {
        std::lock_guard lock(_mutex);
        handler = _failureHandler;
    }
    _error = cancelledError();
    NetworkActivity::shared().requestEnded();
    if (handler)
        handler(*_error);
}

} // namespace net
