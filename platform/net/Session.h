#pragma once

#include <chrono>
#include <memory>
#include <mutex>

namespace net {

class Transfer;

// The network thread: one thread running all transfers on the library's multi interface,
// with the cookie store they share. It starts with the first request and runs until
// shutdown(); a request after that starts it again, with the cookies read back from their
// file. Thread-safe.
class Session {
public:
    static Session& shared();

    // What the process gives the transfers it started (the application's last events among
    // them) to end when it exits.
    static constexpr std::chrono::seconds graceAtExit {2};

    // Hands the transfer to the network thread.
    void start(std::shared_ptr<Transfer> transfer);
    // Ends the transfer without a report, when it still runs.
    void cancel(std::shared_ptr<Transfer> transfer);
    // Lets the transfers already started finish for at most `grace`, then ends every one
    // still running with the cancellation error, writes the cookie file and stops the
    // thread. The process does this when it exits, with `graceAtExit`, so that what the
    // application sent last (its "app_close" event) still goes out. Not on the network
    // thread.
    void shutdown(std::chrono::milliseconds grace = {});

    class Loop;

private:
    Session();

    std::mutex _mutex;
    std::unique_ptr<Loop> _loop;
};

} // namespace net
