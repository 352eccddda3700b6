/*
 * Runs queued blocks on detached threads that share one state object with their owner. add() puts
 * a block at the back and wakes a thread; serve() takes blocks from the front until the line is
 * both closed and empty. Each thread holds its own reference to the state, so the mutex and the
 * queue outlive the owner for as long as a thread needs them.
 */
#include "platform/foundation/WorkerThreads.h"

#include "platform/foundation/GuardedCall.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace foundation {

struct WorkerThreads::State {
    std::string where;
    std::mutex mutex;
    std::condition_variable wakeUp;
    std::deque<std::function<void()>> blocks;
    std::vector<std::thread::id> threads;
    bool closing = false;
};

namespace {

void serve(const std::shared_ptr<WorkerThreads::State>& state)
{
    for (;;) {
        std::function<void()> block;
        {
            std::unique_lock lock(state->mutex);
            // The condition is checked before sleeping and after each wake-up, so blocks added
            // earlier and spurious wake-ups are both handled.
            state->wakeUp.wait(lock, [&] { return !state->blocks.empty() || state->closing; });
            // An empty queue here means closing is set; blocks still queued are run first.
            if (state->blocks.empty())
                return;
            block = std::move(state->blocks.front());
            state->blocks.pop_front();
        }
        // Called with the mutex released, so a block may itself use add() or isWorkerThread(), and
        // other threads can take work meanwhile.
        callGuarded(block, state->where);
    }
}

} // namespace

WorkerThreads::WorkerThreads(std::string label, size_t count)
    : _state(std::make_shared<State>())
{
    _state->where = "a block on queue " + label;
    // The lock keeps the threads from serving until every thread id is known, so that a
    // block always finds its own thread among them.
    std::lock_guard lock(_state->mutex);
    for (size_t index = 0; index < count; ++index) {
        std::thread thread(serve, _state);
        _state->threads.push_back(thread.get_id());
        thread.detach();
    }
}

WorkerThreads::~WorkerThreads()
{
    std::lock_guard lock(_state->mutex);
    _state->closing = true;
    // Every idle thread has to wake to see closing, or it would sleep for good.
    _state->wakeUp.notify_all();
}

void WorkerThreads::add(std::function<void()> block)
{
    std::lock_guard lock(_state->mutex);
    _state->blocks.push_back(std::move(block));
    _state->wakeUp.notify_one();
}

bool WorkerThreads::isWorkerThread() const
{
    std::lock_guard lock(_state->mutex);
    auto current = std::this_thread::get_id();
    return std::find(_state->threads.begin(), _state->threads.end(), current) != _state->threads.end();
}

} // namespace foundation
