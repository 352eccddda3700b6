#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace net {

// Whether the application uses the network, for the status bar's activity indicator: on
// while any request runs, off 0.5 s of the main run loop's clock after the last one ended
// (so a request that follows at once does not make the indicator flicker). One per
// process; requests report to it.
class NetworkActivity {
public:
    static constexpr double offDelay = 0.5;

    static NetworkActivity& shared();

    bool isActive() const;
    // Called on the main thread with the new state each time the flag changes; kept until
    // replaced.
    void setListener(std::function<void(bool active)> listener);

    // From any thread; the flag changes on the main thread.
    void requestStarted();
    void requestEnded();

private:
    NetworkActivity() = default;
    void update();
    void switchOff(uint64_t generation);
    void notify(bool active);

    mutable std::mutex _mutex;
    int _running = 0;
    bool _active = false;
    bool _offScheduled = false;
    uint64_t _generation = 0;
    std::function<void(bool)> _listener;
};

} // namespace net
