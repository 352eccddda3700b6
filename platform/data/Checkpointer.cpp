#include "platform/data/Checkpointer.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"

#include <sqlite3.h>

#include <atomic>

namespace data {

// `request` and `stop` run on the store's thread, the rest on the queue's.
class Checkpointer::Worker {
public:
    explicit Worker(std::filesystem::path path) : _path(std::move(path)) {}

    void request(const std::shared_ptr<Worker>& self)
    {
        if (_queued.exchange(true))
            return;
        if (!_queue)
            _queue = foundation::DispatchQueue::serial("store_checkpoint");
        _queue->async([self] {
            self->_queued = false;
            self->checkpoint();
        });
    }

    // Waits for what is queued, then closes the connection on its own thread.
    void stop()
    {
        auto queue = std::move(_queue);
        if (queue)
            queue->sync([this] { close(); });
    }

private:
    void checkpoint()
    {
        if (!_handle && !open())
            return;
        // Passive: it copies what no reader still needs and never takes the write lock.
        int result = sqlite3_wal_checkpoint_v2(_handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (result != SQLITE_OK && result != SQLITE_BUSY)
            foundation::log("The store's log could not be copied into its file: {}", sqlite3_errmsg(_handle));
    }

    bool open()
    {
        sqlite3* handle = nullptr;
        int result = sqlite3_open_v2(_path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        // A checkpoint syncs the file before it lets the log be reused; this connection's
        // own setting decides that.
        if (result != SQLITE_OK || sqlite3_exec(handle, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
            foundation::log("The store's log cannot be copied into its file: {}",
                handle ? sqlite3_errmsg(handle) : sqlite3_errstr(result));
            sqlite3_close_v2(handle);
            return false;
        }
        _handle = handle;
        return true;
    }

    void close()
    {
        sqlite3_close_v2(_handle);
        _handle = nullptr;
    }

    const std::filesystem::path _path;
    std::atomic<bool> _queued = false;
    std::shared_ptr<foundation::DispatchQueue> _queue;
    sqlite3* _handle = nullptr;
};

Checkpointer::Checkpointer(std::filesystem::path path) : _worker(std::make_shared<Worker>(std::move(path))) {}

Checkpointer::~Checkpointer()
{
    _worker->stop();
}

void Checkpointer::request()
{
    _worker->request(_worker);
}

} // namespace data
