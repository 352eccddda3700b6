/*
 * Turns the asynchronous transfer into a blocking call. send() hands a transfer to the session's
 * network thread and sleeps on a shared Rendezvous until the completed or failed callback delivers
 * a result there.
 */
#include "platform/net/SynchronousRequest.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/ErrorCode.h"
#include "platform/net/NetworkActivity.h"
#include "platform/net/Session.h"
#include "platform/net/Settings.h"
#include "platform/net/Transfer.h"
#include "platform/net/UserAgent.h"

#include <condition_variable>
#include <mutex>

namespace net {

namespace {

// Where the network thread leaves the answer for the waiting caller.
struct Rendezvous {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    SynchronousRequest::Result result;

    void deliver(SynchronousRequest::Result value)
    {
        {
            std::lock_guard lock(mutex);
            // The first answer wins; a later one must not change a result the caller may be
            // reading.
            if (done)
                return;
            result = std::move(value);
            done = true;
        }
        answered.notify_all();
    }
};

} // namespace

SynchronousRequest::Result SynchronousRequest::send() const
{
    // Waiting here would stall the main run loop, so the call fails at once, before any activity
    // is counted.
    if (foundation::isMainThread())
        return { nullptr, makeError(ErrorCode::OnMainThread, "A synchronous request cannot be made on the main thread") };

    // Shared with both callbacks, so it outlives this call if they are released later.
    auto rendezvous = std::make_shared<Rendezvous>();
    Transfer::Parameters parameters {
        .url = _url,
        .method = _body.empty() || _method != "GET" ? _method : std::string("POST"),
        .headers = _headers,
        .body = _body,
        .downloadDestinationPath = {},
        .retriesOnTimeout = 0,
        .persistentConnection = true,
        .userAgent = UserAgent::defaultUserAgentString(),
        .settings = Settings::current(),
        .reportOnNetworkThread = true,
    };
    Transfer::Listener listener {
        .headersReceived = nullptr,
        .completed = [rendezvous](std::shared_ptr<const Response> response) { rendezvous->deliver({ std::move(response), {} }); },
        .failed = [rendezvous](const foundation::Error& error) { rendezvous->deliver({ nullptr, error }); },
    };
    // Paired with requestEnded() after the wait; a return between the two would leave the activity
    // count too high.
    NetworkActivity::shared().requestStarted();
    Session::shared().start(std::make_shared<Transfer>(std::move(parameters), std::move(listener), rendezvous));
    // An answer that arrives before this lock is not lost, because the wait checks done before it
    // sleeps.
    std::unique_lock lock(rendezvous->mutex);
    // The transfer's own inactivity time-out (or the network thread's shutdown, which
    // cancels it) always ends the wait.
    rendezvous->answered.wait(lock, [&] { return rendezvous->done; });
    NetworkActivity::shared().requestEnded();
    return rendezvous->result;
}

} // namespace net
