#pragma once

#include <functional>
#include <memory>
#include <string>

namespace foundation {

// A first-in first-out line of blocks served by threads of its own; with one thread the
// blocks run one after another, in order. Destroying it lets the threads finish what is
// queued and end by themselves: nobody waits for them, so dropping a queue on the main
// thread while one of its blocks waits for the main thread cannot hang the process.
class WorkerThreads {
public:
    WorkerThreads(std::string label, size_t count);
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    void add(std::function<void()> block);
    bool isWorkerThread() const;

    struct State;

private:
    std::shared_ptr<State> _state;
};

} // namespace foundation
