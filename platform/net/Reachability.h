#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace net {

// Whether a host can be reached: once started, a thread of its own connects to the host
// now and then and calls the reachable or the unreachable block on that thread (never the
// main thread) right after the start and then whenever the answer changes. While started
// it keeps running whether or not its owner holds it; stopNotifier() or the owner's last
// reference ends it.
class Reachability : public std::enable_shared_from_this<Reachability> {
public:
    using Block = std::function<void(Reachability&)>;

    // The probe host and port of the settings.
    static std::shared_ptr<Reachability> reachabilityForInternetConnection();
    static std::shared_ptr<Reachability> reachabilityWithHostname(std::string host, int port = 80);
    ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    void setReachableBlock(Block block);
    void setUnreachableBlock(Block block);

    // False when it already runs.
    bool startNotifier();
    // Safe from any thread, its blocks included; no block starts after it returns (one
    // running on the probe thread finishes).
    void stopNotifier();

    bool isReachable() const { return _reachable; }
    const std::string& host() const { return _host; }
    int port() const { return _port; }

    struct Run;

private:
    Reachability(std::string host, int port);
    static void watch(std::weak_ptr<Reachability> weak, std::shared_ptr<Run> run, std::string host, int port);
    void report(bool reachable);

    std::string _host;
    int _port;
    std::atomic<bool> _reachable = false;
    mutable std::mutex _mutex;
    Block _reachableBlock;
    Block _unreachableBlock;
    std::shared_ptr<Run> _run;
};

} // namespace net
