#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/ManualClockFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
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
        DispatchQueue::main().async([&, value] {
            seenAfterSync = value;
            finished = true;
        });
    });

    ASSERT_TRUE(RunLoop::main().runUntil([&] { return finished; }, 10));
    EXPECT_TRUE(ranOnMainThread);
    EXPECT_EQ(seenAfterSync, 42);
}

TEST_F(DispatchQueues, SerialQueueRunsItsBlocksInOrderOnItsOwnThread)
{
    auto queue = DispatchQueue::serial("ordering");
    std::vector<int> seen;
    bool allOnQueue = true;
    for (int index = 0; index < 200; ++index) {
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
    queue.reset();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ran; }, 10));
}
