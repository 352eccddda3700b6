#include "platform/net/Session.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/CookieStore.h"
#include "platform/net/Transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace net {

namespace {

// Like browsers, at most this many transfers to one server run at once; the others wait
// their turn on the network thread (their time-out starts when they do), so a screen
// that asks for fifty pictures does not open fifty connections.
constexpr int maximumTransfersPerHost = 6;
// While other transfers still run, a reply waits this long at most for the next ones to
// join it on their way to the main thread: far below a frame, and it spares the main
// thread a wakeup for each reply of a burst.
constexpr std::chrono::milliseconds longestReportWait {1};

} // namespace

// One run of the network thread. Commands arrive through a locked queue and a wakeup of
// the multi handle; everything else belongs to the thread.
class Session::Loop {
public:
    Loop()
    {
        curl::ensureInitialized();
        _multi = curl_multi_init();
        _thread = std::thread([this] { run(); });
    }

    ~Loop()
    {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        curl_multi_wakeup(_multi);
        _thread.join();
        curl_multi_cleanup(_multi);
    }

    void start(std::shared_ptr<Transfer> transfer) { post({Command::Start, std::move(transfer)}); }
    void cancel(std::shared_ptr<Transfer> transfer) { post({Command::Cancel, std::move(transfer)}); }

    // Until no transfer runs, waits or is on its way to the thread, or until the deadline.
    void waitUntilIdle(std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock lock(_mutex);
        _idleChanged.wait_until(lock, deadline, [&] { return _idle && _commands.empty(); });
    }

private:
    struct Command {
        enum Kind { Start, Cancel } kind;
        std::shared_ptr<Transfer> transfer;
    };

    // A queue that already held commands has had its wakeup: the thread takes them all
    // at once, so a burst of requests wakes it once.
    void post(Command command)
    {
        bool wasEmpty = false;
        {
            std::lock_guard lock(_mutex);
            wasEmpty = _commands.empty();
            _commands.push_back(std::move(command));
        }
        if (wasEmpty)
            curl_multi_wakeup(_multi);
    }

    void run()
    {
        CookieStore cookies(CookieStore::defaultFile());
        _cookies = &cookies;
        // Its handles point to the cookie share while they run, so it ends first.
        curl::HandlePool handles;
        _handles = &handles;
        ReportBatch reports;
        while (true) {
            const bool stopping = takeCommands();
            if (stopping)
                break;
            int running = 0;
            curl_multi_perform(_multi, &running);
            collectFinished();
            timeOutInactive();
            const auto reportsOldest = reports.oldest();
            if (reportsOldest && (_active.empty() || Transfer::Clock::now() >= *reportsOldest + longestReportWait))
                reports.handOver();
            publishIdle();
            const int wait = waitMilliseconds(reports.oldest());
            if (wait > 0)
                curl_multi_poll(_multi, nullptr, 0, wait, nullptr);
        }
        // What still runs or waits ends with the cancellation error, and so do transfers
        // that came too late.
        takeCommands();
        for (auto& [key, transfer] : _active)
            transfer->failCancelled();
        _active.clear();
        for (auto& transfer : _waiting)
            transfer->failCancelled();
        _waiting.clear();
        cookies.save();
        _handles = nullptr;
        _cookies = nullptr;
    }

    // Applies the queued commands; whether the loop is to stop.
    bool takeCommands()
    {
        std::vector<Command> commands;
        bool stopping = false;
        {
            std::lock_guard lock(_mutex);
            commands.swap(_commands);
            stopping = _stopping;
            _idle = _idle && commands.empty();
        }
        for (auto& command : commands) {
            if (command.kind == Command::Start)
                admit(std::move(command.transfer));
            else
                drop(command.transfer.get());
        }
        return stopping;
    }

    void publishIdle()
    {
        const bool idle = _active.empty() && _waiting.empty();
        {
            std::lock_guard lock(_mutex);
            _idle = idle;
        }
        if (idle)
            _idleChanged.notify_all();
    }

    void admit(std::shared_ptr<Transfer> transfer)
    {
        if (_runningPerHost[transfer->hostKey()] < maximumTransfersPerHost)
            attach(std::move(transfer));
        else
            _waiting.push_back(std::move(transfer));
    }

    void attach(std::shared_ptr<Transfer> transfer)
    {
        if (transfer->attach(_multi, _cookies->share(), _handles) != Transfer::Outcome::Attached)
            return;
        ++_runningPerHost[transfer->hostKey()];
        Transfer* key = transfer.get();
        _active.emplace(key, std::move(transfer));
    }

    // The transfer has reported: its place goes to the next one waiting for that host.
    void ended(Transfer* key)
    {
        auto found = _active.find(key);
        if (found == _active.end())
            return;
        const std::string host = found->second->hostKey();
        _active.erase(found);
        --_runningPerHost[host];
        // One that cannot be made has reported its failure at once and hands the place on.
        while (_runningPerHost[host] < maximumTransfersPerHost) {
            auto next = std::find_if(_waiting.begin(), _waiting.end(),
                [&](const std::shared_ptr<Transfer>& transfer) { return transfer->hostKey() == host; });
            if (next == _waiting.end())
                return;
            auto transfer = std::move(*next);
            _waiting.erase(next);
            attach(std::move(transfer));
        }
    }

    void drop(Transfer* key)
    {
        if (auto found = _active.find(key); found != _active.end()) {
            found->second->discard();
            ended(key);
            return;
        }
        auto waiting = std::find_if(_waiting.begin(), _waiting.end(),
            [&](const std::shared_ptr<Transfer>& transfer) { return transfer.get() == key; });
        if (waiting != _waiting.end()) {
            (*waiting)->discard();
            _waiting.erase(waiting);
        }
    }

    void collectFinished()
    {
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(_multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer* key = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &key);
            const CURLcode result = message->data.result;
            auto found = _active.find(key);
            if (found == _active.end())
                continue;
            Transfer& transfer = *found->second;
            // Written before the owner hears of the reply, so that what it does next (even
            // ending the process) finds the cookie kept.
            if (transfer.receivedCookies())
                _cookies->save();
            if (transfer.finish(result) == Transfer::Outcome::Reported)
                ended(key);
        }
    }

    void timeOutInactive()
    {
        const auto now = Transfer::Clock::now();
        std::vector<Transfer*> expired;
        for (const auto& [key, transfer] : _active) {
            if (transfer->idleSince(now))
                expired.push_back(key);
        }
        for (Transfer* key : expired) {
            if (_active.at(key)->timeOut() == Transfer::Outcome::Reported)
                ended(key);
        }
    }

    // Until the library wants to run again, the nearest inactivity deadline or the time the
    // gathered reports go, at most a second so that nothing waits on a missed wakeup.
    int waitMilliseconds(std::optional<Transfer::Clock::time_point> reportsOldest) const
    {
        long libraryTimeout = -1;
        curl_multi_timeout(_multi, &libraryTimeout);
        long wait = libraryTimeout < 0 ? 1000 : std::min(libraryTimeout, 1000L);
        const auto now = Transfer::Clock::now();
        const auto waitUntil = [&](Transfer::Clock::time_point deadline) {
            const auto until = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
            wait = std::min<long>(wait, std::max<long>(until.count(), 0));
        };
        for (const auto& [key, transfer] : _active)
            waitUntil(transfer->inactivityDeadline());
        if (reportsOldest)
            waitUntil(*reportsOldest + longestReportWait);
        return static_cast<int>(wait);
    }

    CURLM* _multi = nullptr;
    std::thread _thread;
    std::mutex _mutex;
    std::vector<Command> _commands;
    bool _stopping = false;
    bool _idle = true;
    std::condition_variable _idleChanged;

    CookieStore* _cookies = nullptr;
    curl::HandlePool* _handles = nullptr;
    std::unordered_map<Transfer*, std::shared_ptr<Transfer>> _active;
    std::deque<std::shared_ptr<Transfer>> _waiting;
    std::unordered_map<std::string, int> _runningPerHost;
};

Session::Session() = default;

Session& Session::shared()
{
    // Never destroyed: transfers may still report while the process ends. The thread is
    // stopped (and the cookies written) before the main run loop goes away, because the
    // run loop exists before this exit handler is registered.
    static Session* session = [] {
        foundation::RunLoop::main();
        std::atexit([] { Session::shared().shutdown(graceAtExit); });
        return new Session;
    }();
    return *session;
}

void Session::start(std::shared_ptr<Transfer> transfer)
{
    std::lock_guard lock(_mutex);
    if (!_loop)
        _loop = std::make_unique<Loop>();
    _loop->start(std::move(transfer));
}

void Session::cancel(std::shared_ptr<Transfer> transfer)
{
    std::lock_guard lock(_mutex);
    if (_loop)
        _loop->cancel(std::move(transfer));
}

void Session::shutdown(std::chrono::milliseconds grace)
{
    std::lock_guard lock(_mutex);
    if (_loop && grace.count() > 0)
        _loop->waitUntilIdle(std::chrono::steady_clock::now() + grace);
    _loop.reset();
}

} // namespace net
