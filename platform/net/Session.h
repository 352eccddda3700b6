#pragma once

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

    // Hands the transfer to the network thread.
    void start(std::shared_ptr<Transfer> transfer);
    // Ends the transfer without a report, when it still runs.
    void cancel(std::shared_ptr<Transfer> transfer);
    // Ends every running transfer with the cancellation error, writes the cookie file and
    // stops the thread. The application calls it when it ends. Not on the network thread.
    void shutdown();

    class Loop;

private:
    Session();

    std::mutex _mutex;
    std::unique_ptr<Loop> _loop;
};

} // namespace net
