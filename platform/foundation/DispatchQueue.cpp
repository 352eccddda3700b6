#include "platform/foundation/DispatchQueue.h"

#include "platform/foundation/GuardedCall.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerThreads.h"

#include <future>

namespace foundation {

namespace {

constexpr size_t globalQueueThreads = 4;

// Hands the block to `enqueue` and waits until it has run. A block that its queue drops
// without running it (discarded pending work) releases the waiter as well: the promise,
// which only the queued block owns, is then broken, which also readies the future.
void runAndWait(std::function<void()> block, const std::function<void(std::function<void()>)>& enqueue)
{
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    enqueue([done = std::move(done), block = std::move(block)] {
        struct Signal {
            std::promise<void>& promise;
            ~Signal() { promise.set_value(); }
        } signal { *done };
        if (block)
            block();
    });
    finished.wait();
}

class MainQueue final : public DispatchQueue {
public:
    MainQueue()
        : DispatchQueue("main")
    {
    }

    void async(std::function<void()> block) override { RunLoop::main().perform(std::move(block)); }

    void sync(std::function<void()> block) override
    {
        if (isMainThread()) {
            callGuarded(block, "a main queue block");
            return;
        }
        runAndWait(std::move(block), [](std::function<void()> wrapped) { RunLoop::main().perform(std::move(wrapped)); });
    }

    void after(double seconds, std::function<void()> block) override
    {
        RunLoop::main().performAfter(seconds, std::move(block));
    }

    bool isCurrent() const override { return isMainThread(); }
};

class SerialQueue final : public DispatchQueue, public std::enable_shared_from_this<SerialQueue> {
public:
    explicit SerialQueue(std::string label)
        : DispatchQueue(label)
        , _threads(label, 1)
    {
    }

    void async(std::function<void()> block) override
    {
        if (block)
            _threads.add(std::move(block));
    }

    void sync(std::function<void()> block) override
    {
        if (isCurrent()) {
            callGuarded(block, "a serial queue block");
            return;
        }
        runAndWait(std::move(block), [this](std::function<void()> wrapped) { _threads.add(std::move(wrapped)); });
    }

    // The delayed block keeps the queue, like any block queued on it.
    void after(double seconds, std::function<void()> block) override
    {
        if (!block)
            return;
        RunLoop::main().performAfter(seconds, [queue = shared_from_this(), block = std::move(block)] {
            queue->async(block);
        });
    }

    bool isCurrent() const override { return _threads.isWorkerThread(); }

private:
    WorkerThreads _threads;
};

class GlobalQueue final : public DispatchQueue {
public:
    GlobalQueue()
        : DispatchQueue("global")
        , _threads("global", globalQueueThreads)
    {
    }

    void async(std::function<void()> block) override
    {
        if (block)
            _threads.add(std::move(block));
    }

    // As on phones' concurrent queues, sync runs the block on the calling thread:
    // a concurrent queue has no order to wait for, and a pool thread that calls it cannot
    // starve the pool.
    void sync(std::function<void()> block) override { callGuarded(block, "a global queue block"); }

    void after(double seconds, std::function<void()> block) override
    {
        if (!block)
            return;
        RunLoop::main().performAfter(seconds, [block = std::move(block)] { DispatchQueue::global().async(block); });
    }

    bool isCurrent() const override { return false; }

private:
    WorkerThreads _threads;
};

} // namespace

// The queues below ask for the main run loop first, so that the thread that makes the
// first queue, not one of the queue threads, becomes the main thread. The shared queues
// are never destroyed: their threads may still be running while the process ends.
DispatchQueue& DispatchQueue::main()
{
    static DispatchQueue* queue = (RunLoop::main(), new MainQueue);
    return *queue;
}

DispatchQueue& DispatchQueue::global()
{
    static DispatchQueue* queue = (RunLoop::main(), new GlobalQueue);
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label)
{
    RunLoop::main();
    return std::make_shared<SerialQueue>(std::move(label));
}

} // namespace foundation
