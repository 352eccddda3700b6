/*
 * Checks how blocks travel between serial queues, the global queue and the main queue. The test
 * body runs on the main thread, so blocks sent to the main queue from elsewhere run only while the
 * body drives the main run loop, which it does with runUntil() and a limit. An empty sync() on a
 * serial queue serves as a barrier: once it returns, earlier blocks have finished and their
 * results can be read. Delays follow the fixture's manual clock, moved by advance().
 */
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/ManualClockFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <thread>
#include <vector>

using foundation::DispatchQueue;
using foundation::RunLoop;
using foundation::isMainThread;

namespace {

class DispatchQueues : public testing_support::ManualClockFixture {};

} // namespace

TEST_F(DispatchQueues, MainSyncFromASerialQueueWaitsUntilTheMainLoopRanTheBlock)
{
    auto queue = DispatchQueue::serial("parser_queue");
    bool ranOnMainThread = false;
    int seenAfterSync = 0;
    bool finished = false;
    queue->async([&] {
        int value = 0;
        DispatchQueue::main().sync([&] {
            ranOnMainThread = isMainThread();
            value = 42;
        });
        // value is copied because it belongs to the outer block, which may have returned before
        // the main thread runs this one.
        DispatchQueue::main().async([&, value] {
            seenAfterSync = value;
            finished = true;
        });
    });

    ASSERT_TRUE(RunLoop::main().runUntil([&] { return finished; }, 10));
    EXPECT_TRUE(ranOnMainThread);
    EXPECT_EQ(seenAfterSync, 42);
}

// Dropping the main queue's pending work (as every test's tear-down does) must not leave a
// thread waiting in main().sync for a block that will never run.
TEST_F(DispatchQueues, MainSyncReturnsWhenTheMainQueueDropsItsBlock)
{
    // Sets its flag on destruction, which shows when the block holding it has been destroyed
    // without having to run it.
    struct Marker {
        explicit Marker(std::atomic<bool>& gone) : gone(gone) {}
        ~Marker() { gone = true; }
        std::atomic<bool>& gone;
    };
    std::atomic<bool> blockDropped = false;
    std::atomic<bool> syncReturned = false;
    std::atomic<bool> ran = false;
    std::thread waiter([&, marker = std::make_shared<Marker>(blockDropped)]() mutable {
        // The marker is moved into the block, so the thread keeps no reference of its own.
        // Otherwise the flag would stay false while the thread waits, and the loop below would
        // depend on the very return being tested.
        DispatchQueue::main().sync([&ran, marker = std::move(marker)] { ran = true; });
        syncReturned = true;
    });
    // The block may not have reached the main queue yet when its work is first dropped.
    while (!blockDropped) {
        RunLoop::main().discardPendingWork();
        std::this_thread::yield();
    }

    EXPECT_TRUE(RunLoop::main().runUntil([&] { return syncReturned.load(); }, 10));
    EXPECT_FALSE(ran);
    // Joining a thread still stuck in sync would hang the test run, and destroying a joinable
    // std::thread ends the process, so a stuck one is detached.
    if (syncReturned)
        waiter.join();
    else
        waiter.detach();
}

TEST_F(DispatchQueues, SerialQueueRunsItsBlocksInOrderOnItsOwnThread)
{
    auto queue = DispatchQueue::serial("ordering");
    std::vector<int> seen;
    bool allOnQueue = true;
    for (int index = 0; index < 200; ++index) {
        // No lock guards the vector: only the queue's thread appends, and the test reads it after
        // the sync below.
        queue->async([&, index] {
            seen.push_back(index);
            allOnQueue = allOnQueue && queue->isCurrent() && !isMainThread();
        });
    }
    // Waits for everything queued before it.
    queue->sync([] {});

    std::vector<int> expected(200);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(allOnQueue);
    EXPECT_FALSE(queue->isCurrent());
    EXPECT_EQ(queue->label(), "ordering");
}

TEST_F(DispatchQueues, SyncOnTheCurrentQueueRunsAtOnce)
{
    auto queue = DispatchQueue::serial("nested");
    bool innerRanFirst = false;
    queue->sync([&] {
        bool inner = false;
        // Queuing this block and waiting would deadlock, since the outer block can't end before
        // the inner one has run. It must run in place.
        queue->sync([&] { inner = true; });
        innerRanFirst = inner;
    });
    EXPECT_TRUE(innerRanFirst);

    bool ranOnMain = false;
    DispatchQueue::main().sync([&] { ranOnMain = true; });
    EXPECT_TRUE(ranOnMain);
}

TEST_F(DispatchQueues, DelayedBlockGoesToItsQueueWhenTheClockPassesTheDelay)
{
    auto queue = DispatchQueue::serial("delayed");
    bool ran = false;
    bool ranOnQueue = false;
    queue->after(2, [&] {
        ran = true;
        ranOnQueue = queue->isCurrent();
    });

    advance(1.9);
    // Gives a block that was queued too early the chance to run, so the check below can't pass
    // just by being quick.
    queue->sync([] {});
    EXPECT_FALSE(ran);

    advance(0.1);
    queue->sync([] {});
    EXPECT_TRUE(ran);
    EXPECT_TRUE(ranOnQueue);
}

TEST_F(DispatchQueues, GlobalQueueWorksOffTheMainThreadAndReportsBack)
{
    std::atomic<bool> ranOffMain = false;
    // A plain bool is enough here, as it is written and read on the main thread; ranOffMain is
    // atomic because a worker writes it.
    bool reported = false;
    DispatchQueue::global().async([&] {
        ranOffMain = !isMainThread();
        DispatchQueue::main().async([&] { reported = true; });
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return reported; }, 10));
    EXPECT_TRUE(ranOffMain);
}

TEST_F(DispatchQueues, SerialQueueOutlivesAnExceptionInOneOfItsBlocks)
{
    // The capture must exist before the throwing block runs. The log has to name both the
    // exception's text and the queue's label.
    foundation::LogCapture capture;
    auto queue = DispatchQueue::serial("faulty");
    bool laterRan = false;
    queue->async([] { throw std::runtime_error("parse failed"); });
    queue->async([&] { laterRan = true; });
    queue->sync([] {});
    EXPECT_TRUE(laterRan);
    EXPECT_TRUE(capture.contains("parse failed"));
    EXPECT_TRUE(capture.contains("faulty"));
}

// Dropping a queue does not wait for it: its last block may itself be waiting for the
// main thread that drops the queue.
TEST_F(DispatchQueues, DroppedSerialQueueStillRunsWhatWasQueued)
{
    bool ran = false;
    auto queue = DispatchQueue::serial("dropped");
    queue->async([&] { DispatchQueue::main().sync([&] { ran = true; }); });
    // The queue's only owner lets go while its block may be waiting for this thread, so the block
    // can finish only in the run loop below.
    queue.reset();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ran; }, 10));
}
