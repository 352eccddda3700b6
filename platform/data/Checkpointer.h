#pragma once

#include <filesystem>
#include <memory>

namespace data {

// Copies a store's write-ahead log back into its file on a thread of its own, with a
// connection of its own, so that the main thread's saves only ever append to the log and
// never wait for the disk. A checkpoint asked for while one is queued is the same one; it
// never blocks the main connection's reads or writes, and what it could not copy (a read
// still running) waits for the next. Destroying it waits for a running checkpoint.
class Checkpointer {
public:
    explicit Checkpointer(std::filesystem::path path);
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // On the store's thread.
    void request();

private:
    class Worker;
    std::shared_ptr<Worker> _worker;
};

} // namespace data
