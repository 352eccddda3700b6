#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "tests/plugin/PostsClientFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace plugin_testing;
using testing_support::Reply;

namespace {

// A parser queue whose blocks the test runs itself, each on a thread of its own, so that
// it sees where a reply is read and when the reading ends.
class HeldQueue : public foundation::DispatchQueue {
public:
    HeldQueue() : DispatchQueue("parser_queue") {}

    void async(std::function<void()> block) override
    {
        std::lock_guard lock(_mutex);
        _blocks.push_back(std::move(block));
    }
    void sync(std::function<void()> block) override { block(); }
    void after(double, std::function<void()>) override {}
    bool isCurrent() const override { return false; }

    size_t queued() const
    {
        std::lock_guard lock(_mutex);
        return _blocks.size();
    }
    std::function<void()> take()
    {
        std::lock_guard lock(_mutex);
        auto block = std::move(_blocks.front());
        _blocks.erase(_blocks.begin());
        return block;
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _blocks;
};

class PostsClientParsing : public PostsClientTest {
protected:
    // Asks for the newest posts and waits until their reply waits on the held queue.
    std::shared_ptr<TQWPPostRequest> clientWithQueuedReply(Reports& reports)
    {
        server().reply(postsPath, Reply::text(replyJSON(3, numberedPosts(0, 3))));
        auto posts = client(reports);
        posts->setParserQueue(queue);
        posts->requestPostList();
        EXPECT_TRUE(waitFor([&] { return queue->queued() == 1; }));
        return posts;
    }

    // Runs the queued parse on a thread of its own; true when that thread was still inside
    // the parse (waiting for the hand-back) while the completion block ran.
    bool parseOnAThreadOfItsOwn(TQWPPostRequest& posts, Reports& reports)
    {
        std::atomic<bool> parseReturned = false;
        bool parseWaitedForTheBlock = false;
        posts.setCompletionBlock([&] {
            ++reports.completions;
            reports.onMainThread = reports.onMainThread && foundation::isMainThread();
            parseWaitedForTheBlock = !parseReturned;
        });
        std::thread parser([block = queue->take(), &parseReturned] {
            block();
            parseReturned = true;
        });
        EXPECT_TRUE(waitFor([&] { return parseReturned.load(); }));
        parser.join();
        return parseWaitedForTheBlock;
    }

    std::shared_ptr<HeldQueue> queue = std::make_shared<HeldQueue>();
};

TEST_F(PostsClientParsing, ReadsRepliesOnItsParserQueueAndHandsThemBackToTheMainThreadWhileItWaits)
{
    EXPECT_EQ(TQWPPostRequest::request()->parserQueue()->label(), "parser_queue");

    Reports reports;
    auto posts = clientWithQueuedReply(reports);
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(reports.total(), 0);
    EXPECT_TRUE(posts->posts().empty());

    EXPECT_TRUE(parseOnAThreadOfItsOwn(*posts, reports));
    EXPECT_EQ(reports.completions, 1);
    EXPECT_TRUE(reports.onMainThread);
    EXPECT_EQ(posts->posts().size(), 3u);
}

// A stop cancels the request; the reply it already got is still read and handed back. A
// cancel drops the listing, and the reply with it.
TEST_F(PostsClientParsing, AStopDuringAParseStillHandsTheReplyBackAndACancelDoesNot)
{
    Reports stopped;
    auto posts = clientWithQueuedReply(stopped);
    posts->stop();
    parseOnAThreadOfItsOwn(*posts, stopped);
    EXPECT_EQ(stopped.completions, 1);
    EXPECT_EQ(posts->posts().size(), 3u);

    Reports cancelled;
    posts = clientWithQueuedReply(cancelled);
    posts->cancel();
    parseOnAThreadOfItsOwn(*posts, cancelled);
    EXPECT_EQ(cancelled.total(), 0);
    EXPECT_TRUE(posts->posts().empty());
}

} // namespace
