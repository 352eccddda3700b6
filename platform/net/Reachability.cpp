#include "platform/net/Reachability.h"

#include "platform/foundation/GuardedCall.h"
#include "platform/net/CurlSupport.h"
#include "platform/net/Settings.h"

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <thread>

namespace net {

// One run of the probe thread, shared between it and the monitor so that either can go
// first.
struct Reachability::Run {
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> stopped = false;
    std::thread thread;
};

namespace {

// Reachable when a TCP connection to the host opens within the time-out. A stop ends the
// attempt at once, so stopNotifier() never waits for a slow host.
bool probe(const std::string& host, int port, double timeOutSeconds, const std::atomic<bool>& stopped)
{
    CURL* handle = curl_easy_init();
    if (!handle)
        return false;
    const std::string url = "http://" + host + ":" + std::to_string(port) + "/";
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeOutSeconds * 1000));
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&stopped));
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION,
        +[](void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
            return static_cast<const std::atomic<bool>*>(context)->load() ? 1 : 0;
        });
    const bool reachable = curl_easy_perform(handle) == CURLE_OK;
    curl_easy_cleanup(handle);
    return reachable;
}

} // namespace

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection()
{
    const Settings settings = Settings::current();
    return reachabilityWithHostname(settings.reachabilityHost, settings.reachabilityPort);
}

std::shared_ptr<Reachability> Reachability::reachabilityWithHostname(std::string host, int port)
{
    return std::shared_ptr<Reachability>(new Reachability(std::move(host), port));
}

Reachability::Reachability(std::string host, int port) : _host(std::move(host)), _port(port) {}

Reachability::~Reachability()
{
    stopNotifier();
}

void Reachability::setReachableBlock(Block block)
{
    std::lock_guard lock(_mutex);
    _reachableBlock = std::move(block);
}

void Reachability::setUnreachableBlock(Block block)
{
    std::lock_guard lock(_mutex);
    _unreachableBlock = std::move(block);
}

bool Reachability::startNotifier()
{
    std::lock_guard lock(_mutex);
    if (_run)
        return false;
    curl::ensureInitialized();
    _run = std::make_shared<Run>();
    _run->thread = std::thread(&Reachability::watch, weak_from_this(), _run, _host, _port);
    return true;
}

void Reachability::stopNotifier()
{
    std::shared_ptr<Run> run;
    {
        std::lock_guard lock(_mutex);
        run = std::move(_run);
    }
    if (!run)
        return;
    {
        std::lock_guard lock(run->mutex);
        run->stopped = true;
    }
    run->wake.notify_all();
    // From one of its own blocks the thread cannot wait for itself; it sees the stop as
    // soon as the block returns.
    if (run->thread.get_id() == std::this_thread::get_id())
        run->thread.detach();
    else
        run->thread.join();
}

void Reachability::watch(std::weak_ptr<Reachability> weak, std::shared_ptr<Run> run, std::string host, int port)
{
    const Settings settings = Settings::current();
    const auto interval = std::chrono::duration<double>(settings.reachabilityInterval);
    bool known = false;
    bool last = false;
    while (true) {
        const bool reachable = probe(host, port, settings.timeOutSeconds, run->stopped);
        if (run->stopped)
            return;
        if (!known || reachable != last) {
            known = true;
            last = reachable;
            auto self = weak.lock();
            if (!self)
                return;
            self->report(reachable);
        }
        std::unique_lock lock(run->mutex);
        if (run->wake.wait_for(lock, interval, [&] { return run->stopped.load(); }))
            return;
    }
}

void Reachability::report(bool reachable)
{
    _reachable = reachable;
    Block block;
    {
        std::lock_guard lock(_mutex);
        block = reachable ? _reachableBlock : _unreachableBlock;
    }
    // The probe thread has nobody above it to catch what a block throws: it would end the
    // process.
    foundation::callGuarded([&] {
        if (block)
            block(*this);
    }, "a reachability block");
}

} // namespace net
