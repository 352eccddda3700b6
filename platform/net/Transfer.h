#pragma once

#include "platform/foundation/Error.h"
#include "platform/net/CurlSupport.h"
#include "platform/net/DownloadFile.h"
#include "platform/net/HeaderFields.h"
#include "platform/net/Response.h"
#include "platform/net/Settings.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct curl_slist;

namespace net {

// Gathers what a thread reports to the main thread while it exists, and hands it over in
// batches, each with one wakeup of the main loop. The network thread keeps one for its
// whole run and hands it over when its transfers go quiet or the oldest report has waited
// long enough, so that a burst of replies wakes the main thread a few times rather than
// once for each.
class ReportBatch {
public:
    using Clock = std::chrono::steady_clock;

    ReportBatch();
    // Hands over what is still gathered.
    ~ReportBatch();
    ReportBatch(const ReportBatch&) = delete;
    ReportBatch& operator=(const ReportBatch&) = delete;

    // Runs the block on the main loop: once this thread's batch is handed over, or on its
    // own when the thread has none.
    static void post(std::function<void()> block);

    void handOver();
    // When the oldest report still gathered arrived, if one is.
    std::optional<Clock::time_point> oldest() const;

private:
    ReportBatch* _outer;
    std::vector<std::function<void()>> _blocks;
    Clock::time_point _oldest;
};

// One request's life on the network thread: the library's handle for each attempt, the
// reply as it arrives, the inactivity deadline and the retries after a time-out. It reports
// exactly once, through its listener, on the main thread, where it goes itself to do so:
// the report costs no more than the one block that carries it there. It keeps its owner
// (the request) alive until then, and lets go of it only on the main thread, so that the
// request and whatever its handlers hold never end on the network thread.
class Transfer : public std::enable_shared_from_this<Transfer> {
public:
    using Clock = std::chrono::steady_clock;

    // Everything the request hands over when it starts; nothing here changes afterwards.
    struct Parameters {
        foundation::URL url;
        std::string method = "GET";
        HeaderFields headers;
        std::string body;
        std::filesystem::path downloadDestinationPath;
        int retriesOnTimeout = 0;
        bool persistentConnection = true;
        bool followRedirects = true;
        bool handleCookies = true;
        std::optional<std::string> userAgent;
        Settings settings;
        // The listener is called on the network thread itself, for a caller that waits on
        // another thread and must not depend on the main run loop.
        bool reportOnNetworkThread = false;
    };

    // Called on the main thread, unless the parameters say otherwise.
    struct Listener {
        std::function<void(const Response&)> headersReceived;
        std::function<void(std::shared_ptr<const Response>)> completed;
        std::function<void(const foundation::Error&)> failed;
    };

    enum class Outcome { Attached, Retrying, Reported };

    Transfer(Parameters parameters, Listener listener, std::shared_ptr<void> owner);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Takes a handle from the pool for the first attempt and adds it to the multi handle;
    // a request that cannot be made reports its failure at once (Reported). The handle
    // goes back to the pool when the transfer ends.
    Outcome attach(curl::Multi* multi, curl::Share* cookies, curl::HandlePool* handles);
    // The multi handle says the attempt ended with that result code. Removes the handle.
    Outcome finish(int resultCode);
    // Called once the inactivity deadline has passed. Removes the handle.
    Outcome timeOut();
    // Ends without a report (cancelled by its request) or with a cancellation (the
    // network thread stops). Removes the handle.
    void discard();
    void failCancelled();

    // "scheme://host:port" of the request, for the limit of transfers per server.
    const std::string& hostKey() const { return _hostKey; }
    // Dates the activity of the last run of the library, then says whether the attempt has
    // been idle for its time-out: the network thread asks once a turn, so that the
    // library's calls into the transfer read no clock.
    bool idleSince(Clock::time_point now);
    // When the attempt times out unless a byte moves before.
    Clock::time_point inactivityDeadline() const;
    // Whether a reply of this transfer set a cookie that the store keeps.
    bool receivedCookies() const { return _receivedCookies; }

private:
    static size_t headerCallback(char* data, size_t size, size_t count, void* context);
    static size_t writeCallback(char* data, size_t size, size_t count, void* context);
    static int progressCallback(void* context, int64_t downloadTotal, int64_t downloaded, int64_t uploadTotal,
        int64_t uploaded);

    bool startAttempt();
    void prepareHeaderFields();
    void configureHandle();
    void detach();
    void cleanUp();
    void resetReply();
    size_t receiveHeaderLine(std::string_view line);
    size_t receiveBody(const char* data, size_t length);
    bool headersAreFinal() const;
    // The cap that applies to this reply, and the error when it is passed.
    uint64_t sizeLimit() const;
    foundation::Error tooLargeError() const;
    void report(const foundation::Error& error);
    void reportCompletion();
    // Goes to the main thread (or stays, when the parameters say so) to tell the listener.
    void handOverReport();
    void deliverReport();
    void releaseOwner();

    Parameters _parameters;
    std::string _hostKey;
    Listener _listener;
    std::shared_ptr<void> _owner;
    curl::Multi* _multi = nullptr;
    curl::Share* _cookies = nullptr;
    curl::HandlePool* _handles = nullptr;
    curl::Easy* _easy = nullptr;
    struct curl_slist* _headerList = nullptr;
    std::optional<std::string> _userAgentLine;
    char _errorBuffer[256] = {};
    int _attempt = 0;

    std::shared_ptr<Response> _response;
    std::optional<foundation::Error> _failure;
    bool _headersReported = false;
    bool _receivedCookies = false;
    uint64_t _bodyBytes = 0;
    std::optional<foundation::Error> _abortError;
    std::optional<DownloadFile> _download;

    Clock::time_point _lastActivity;
    bool _movedSinceAsked = false;
    int64_t _lastDownloaded = 0;
    int64_t _lastUploaded = 0;
};

} // namespace net
