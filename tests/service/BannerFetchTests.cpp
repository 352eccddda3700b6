/*
 * Checks how banners are requested, read, cached and handed to screens, and how impressions and
 * clicks are reported. A test scripts the server's reply, registers a block for a position and
 * asks the manager for a banner; the reply then reaches the block, the cache or the log. Since
 * some outcomes are silent, tests wait for a visible sign: a received banner, a log line, a cache
 * entry or a recorded request. Where nothing may be sent, a later request that must arrive serves
 * as the marker.
 */
#include "platform/foundation/Value.h"
#include "service/SVBanner.h"
#include "tests/service/ServiceTestFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using service_testing::ServiceTest;
using testing_support::RecordedRequest;
using testing_support::Reply;

namespace {

// Contains the key "key" that the fixture sets; a test that uses another key has to script its own
// path.
constexpr const char* bannerPath = "/service/products/key/banner";

// What a screen sees of a banner, in one comparable line.
std::string summary(const SVBanner& banner)
{
    // The casts drop fractions, so a width of 15.9 shows as 15 however the banner stores it. They
    // keep the sign, though, so the 0 expected for a height of -4 has to come from the banner
    // itself.
    const auto size = banner.size();
    return "id=" + banner.bannerID() + " publisher=" + banner.publisherID() + " html=" + banner.html()
        + " network=" + banner.adnetwork() + " position=" + banner.position() + " rate=" + std::to_string(banner.rate())
        + " refresh=" + std::to_string(banner.refresh_rate()) + " size=" + std::to_string(int(size.width)) + "x"
        + std::to_string(int(size.height));
}

class BannerFetchTest : public ServiceTest {
protected:
    BannerFetchTest() { manager()->setApi_key("key"); }

    // Registers a block for the position that records what it receives.
    void listen(const std::string& position)
    {
        // Keeps the position that was asked for, which can differ from the one the banner names.
        manager()->setBannerReceivedBlock([this, position](std::shared_ptr<SVBanner> banner) {
            received.push_back({position, banner});
        }, position);
    }

    // Asks for the position and runs the main loop until the client has dealt with the
    // reply: a block ran, or it logged that there was no banner or no readable reply.
    void fetch(const std::string& position)
    {
        // Counted before the request goes out, so only a new outcome ends the wait. If the reply
        // holds a banner, listen must have been called for the position: without a block a cached
        // banner leaves no outcome, and the wait fails.
        const size_t before = outcomes();
        manager()->getBannerWithPosition(position);
        EXPECT_TRUE(waitFor([&] { return outcomes() > before; })) << position;
    }

    size_t outcomes() const
    {
        // A received banner counts one, and so does each log line with either prefix. The total
        // only grows unless a test clears the received banners.
        size_t count = received.size();
        for (const auto& line : logs().lines())
            count += line.starts_with("no banner available: ") || line.starts_with("getBannerWithPosition: ");
        return count;
    }

    // Reply n carries the banner n for the position "reply-n", so that its arrival shows in
    // the cache even when no block takes it.
    void numberReplies()
    {
        // Numbers follow the order in which requests reach the handler: the first reply has id 1
        // and position "reply-1". The counter is atomic, so overlapping requests still get
        // different numbers.
        server().handle(bannerPath, [this](const RecordedRequest&) {
            const std::string number = std::to_string(++_replies);
            return Reply::text(R"({"id":)" + number + R"(,"position":"reply-)" + number + R"("})");
        });
    }
    bool waitForNumberedReplies(int count)
    {
        // Looks for every number from 1 to count, not just the last, because a later reply may be
        // cached before an earlier one. Numbers run on through the whole test, so count is the
        // total so far and not the number of new requests.
        return waitFor([&] {
            for (int number = 1; number <= count; ++number) {
                if (!manager()->getCachedBannerWithPosition("reply-" + std::to_string(number)))
                    return false;
            }
            return true;
        });
    }

    // The position is the one the block was registered for; the banner's own position is read from
    // the banner.
    struct Received {
        std::string position;
        std::shared_ptr<SVBanner> banner;
    };
    std::vector<Received> received;

private:
    std::atomic<int> _replies = 0;
};

// The plus sign in the key has to arrive unescaped in the raw target. The empty object has no id,
// so fetch ends on the "no banner available" line and needs no block.
TEST_F(BannerFetchTest, AsksForThePositionWithTheDeviceInAFormPostUnderTheProductsKey)
{
    server().reply("/service/products/PUSH-key+1/banner", Reply::text("{}"));
    manager()->setApi_key("PUSH-key+1");
    fetch("iphone_article_top");

    const RecordedRequest request = waitForRequest("/service/products/PUSH-key+1/banner");
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/service/products/PUSH-key+1/banner");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(request.body, "device_guid=" + guid() + "&position=iphone_article_top");
}

TEST_F(BannerFetchTest, ReadsTheReplyIntoTheBannerWithItsDefaultsAndHandsItToThePositionsBlock)
{
    // The largest unsigned 32-bit value, 4294967295, is where a rate of 1e12 is expected to be
    // capped.
    const std::string max = std::to_string(std::numeric_limits<uint32_t>::max());
    struct Case {
        std::string body;
        std::string banner;
    };
    // A missing member and an explicit null differ: a missing rate reads 0 and a null one 100,
    // missing sizes give 0x0 and null ones 320x45. The refresh rate is 60 when it is missing,
    // null, zero or negative. Numbers in strings are read, so "75" gives a rate of 75.
    const std::vector<Case> cases = {
        {R"({"id":7,"publisherID":"ca-app-pub-1/2","html":"<b>Hi</b>","adnetwork":"admob","position":"iphone_main",)"
         R"("rate":50,"refresh_rate":15,"size_width":320,"size_height":50})",
            "id=7 publisher=ca-app-pub-1/2 html=<b>Hi</b> network=admob position=iphone_main rate=50 refresh=15 size=320x50"},
        {R"({"id":42,"adnetwork":"admob","publisherID":"pub"})",
            "id=42 publisher=pub html= network=admob position= rate=0 refresh=60 size=0x0"},
        {R"({"id":"b-9","publisherID":null,"rate":null,"refresh_rate":null,"size_width":null,"size_height":null})",
            "id=b-9 publisher= html= network= position= rate=100 refresh=60 size=320x45"},
        {R"({"id":1,"refresh_rate":0,"rate":"75"})", "id=1 publisher= html= network= position= rate=75 refresh=60 size=0x0"},
        {R"({"id":2,"refresh_rate":"15","size_width":15.9,"size_height":-4})",
            "id=2 publisher= html= network= position= rate=0 refresh=15 size=15x0"},
        {R"({"id":3,"refresh_rate":-30,"rate":1e12})",
            "id=3 publisher= html= network= position= rate=" + max + " refresh=60 size=0x0"},
        // Members of the wrong type read like missing ones.
        {R"({"id":"x","publisherID":5,"html":true,"adnetwork":["admob"],"position":{"name":"iphone_main"},)"
         R"("rate":true,"refresh_rate":[15],"size_width":"wide","size_height":{}})",
            "id=x publisher= html= network= position= rate=0 refresh=60 size=0x0"},
    };
    listen("iphone_main");
    for (const auto& c : cases) {
        server().reply(bannerPath, Reply::text(c.body));
        fetch("iphone_main");
        ASSERT_FALSE(received.empty()) << c.body;
        EXPECT_EQ(summary(*received.back().banner), c.banner) << c.body;
    }
    // One banner per case, so no reply was delivered twice.
    EXPECT_EQ(received.size(), cases.size());
}

TEST_F(BannerFetchTest, RepliesWithoutAUsableIdOrUnreadableGiveNoBannerAndAreLogged)
{
    struct Case {
        std::string body;
        int status;
        std::string log;
    };
    // Two kinds of failure are told apart by their log prefix. An object without a whole number or
    // non-empty string as id, or an array at the top, counts as no banner. A bare number or
    // string, cut-off JSON, an empty body, invalid UTF-8 or an HTML error page counts as an
    // unreadable reply.
    const std::vector<Case> cases = {
        {R"({"error":"no banner available","position":"iphone_main"})", 200, "no banner available: iphone_main"},
        {R"({"id":null,"adnetwork":"admob","publisherID":"pub"})", 200, "no banner available: iphone_main"},
        {R"({"id":true})", 200, "no banner available: iphone_main"},
        {R"({"id":4.5})", 200, "no banner available: iphone_main"},
        {R"({"id":""})", 200, "no banner available: iphone_main"},
        {R"({"id":[7]})", 200, "no banner available: iphone_main"},
        {R"([{"id":7}])", 200, "no banner available: iphone_main"},
        {"42", 200, "getBannerWithPosition: "},
        {R"("banner")", 200, "getBannerWithPosition: "},
        {R"({"id":7,)", 200, "getBannerWithPosition: "},
        {"", 200, "getBannerWithPosition: "},
        {"\xff\xfe", 200, "getBannerWithPosition: "},
        {"<html><body>Internal error</body></html>", 500, "getBannerWithPosition: "},
    };
    listen("iphone_main");
    for (const auto& c : cases) {
        server().reply(bannerPath, Reply::text(c.body, c.status));
        // The old line count is the index of the first line written by this fetch, and that line
        // must carry the expected prefix. Any other message logged earlier during the fetch would
        // fail the case.
        const size_t before = logs().lines().size();
        fetch("iphone_main");
        const auto lines = logs().lines();
        ASSERT_GT(lines.size(), before) << c.body;
        EXPECT_TRUE(lines[before].starts_with(c.log)) << c.body << ": " << lines[before];
    }
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(manager()->getCachedBannerWithPosition("iphone_main"), nullptr);
}

TEST_F(BannerFetchTest, FailedRequestIsLoggedWithoutTheKey)
{
    // The key is part of the request's address, so an error text that quotes the address would
    // reveal it.
    manager()->setApi_key("s3cret-key");
    listen("iphone_main");
    server().stop();
    fetch("iphone_main");
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(logs().contains("getBannerWithPosition: error: "));
    for (const auto& line : logs().lines())
        EXPECT_EQ(line.find("s3cret-key"), std::string::npos) << line;
}

// Each position's block gets the banner of its own request, even when the reply names
// another position; the cache keeps one banner per id, the latest.
TEST_F(BannerFetchTest, EachRequestedPositionGetsItsBannerAndTheCacheKeepsTheLatestPerId)
{
    // The position is the last field of the form body, so the end of the body identifies the
    // request. Two positions get id 1 with different publishers, and the reply for "iphone_main"
    // names "ipad_main".
    server().handle(bannerPath, [](const RecordedRequest& request) {
        if (request.body.ends_with("position=iphone_article_top"))
            return Reply::text(R"({"id":1,"adnetwork":"admob","position":"iphone_article_top","publisherID":"top"})");
        if (request.body.ends_with("position=iphone_article_embedded"))
            return Reply::text(R"({"id":1,"adnetwork":"admob","position":"iphone_article_top","publisherID":"again"})");
        return Reply::text(R"({"id":2,"adnetwork":"html","position":"ipad_main","html":"<p>ad</p>"})");
    });
    listen("iphone_article_top");
    listen("iphone_article_embedded");
    listen("iphone_main");

    fetch("iphone_article_top");
    fetch("iphone_main");
    fetch("iphone_article_embedded");

    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].position, "iphone_article_top");
    EXPECT_EQ(received[0].banner->publisherID(), "top");
    EXPECT_EQ(received[1].position, "iphone_main");
    EXPECT_EQ(received[1].banner->position(), "ipad_main");
    EXPECT_EQ(received[2].position, "iphone_article_embedded");
    EXPECT_EQ(received[2].banner->publisherID(), "again");
    // The publishers are "top" and "again", yet the banners are equal, so equality does not depend
    // on the publisher.
    EXPECT_TRUE(received[0].banner->isEqual(*received[2].banner));

    // Compares pointers: the third banner has replaced the first under id 1. The cache is searched
    // by the position in the banner, so "ipad_main" finds the second one and the requested
    // "iphone_main" finds nothing.
    EXPECT_EQ(manager()->getCachedBannerWithPosition("iphone_article_top"), received[2].banner);
    EXPECT_EQ(manager()->getCachedBannerWithPosition("ipad_main"), received[1].banner);
    EXPECT_EQ(manager()->getCachedBannerWithPosition("iphone_main"), nullptr);
}

TEST_F(BannerFetchTest, RemovedOrReplacedBlocksAreNotCalledButTheBannerIsStillCached)
{
    // No block will report these replies, so their numbered cache entries are the only sign that
    // they arrived.
    numberReplies();
    listen("iphone_main");
    listen("ipad_main");
    listen("iphone_article_top");
    manager()->getBannerWithPosition("iphone_main");
    manager()->getBannerWithPosition("ipad_main");
    manager()->getBannerWithPosition("iphone_article_top");
    // Withdrawn while the replies are on their way.
    manager()->removeBannerPositions({"iphone_main", "ipad_main"});
    // A null block withdraws the position just as removing it does.
    manager()->setBannerReceivedBlock(nullptr, "iphone_article_top");
    EXPECT_TRUE(waitForNumberedReplies(3));
    EXPECT_TRUE(received.empty());

    // Only the latest block of a position runs, and it may remove itself while it runs.
    listen("iphone_main");
    int calls = 0;
    // Replaces the recording block from listen. The first of the two replies runs it and it
    // removes itself, so the second finds no block: calls stays at 1 once replies 4 and 5 are
    // cached.
    manager()->setBannerReceivedBlock([&](std::shared_ptr<SVBanner>) {
        ++calls;
        manager()->removeBannerPositions({"iphone_main"});
    }, "iphone_main");
    manager()->getBannerWithPosition("iphone_main");
    manager()->getBannerWithPosition("iphone_main");
    EXPECT_TRUE(waitForNumberedReplies(5));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(received.empty());
}

// A screen that holds its banner and is released with the reply still on its way.
class Screen : public std::enable_shared_from_this<Screen> {
public:
    // Selects whether the destructor withdraws the block or leaves it registered, so that only the
    // weak pointer guards against a late reply.
    explicit Screen(bool removesPositions) : _removesPositions(removesPositions) {}
    ~Screen()
    {
        if (_removesPositions)
            SVManager::defaultManager()->removeBannerPositions({"iphone_article_top"});
    }
    void startBanners()
    {
        auto manager = SVManager::defaultManager();
        // The block must hold the screen weakly; a strong pointer kept by the manager would stop
        // the screen from being released. weak_from_this gives a usable pointer only once a
        // shared_ptr owns the screen, so this cannot be called from the constructor.
        manager->setBannerReceivedBlock([weak = weak_from_this()](std::shared_ptr<SVBanner> banner) {
            if (auto self = weak.lock())
                self->_currentBanner = std::move(banner);
        }, "iphone_article_top");
        manager->getBannerWithPosition("iphone_article_top");
    }

private:
    bool _removesPositions;
    std::shared_ptr<SVBanner> _currentBanner;
};

TEST_F(BannerFetchTest, AScreenOrAManagerGoneBeforeTheReplyHearsNothingOfIt)
{
    numberReplies();
    for (bool removesPositions : {true, false}) {
        auto screen = std::make_shared<Screen>(removesPositions);
        screen->startBanners();
        std::weak_ptr<Screen> gone = screen;
        screen.reset();
        // The first round takes reply 1 and the second reply 2. In the second the block is still
        // registered when the reply arrives, and its lock fails.
        EXPECT_TRUE(waitForNumberedReplies(removesPositions ? 1 : 2));
        EXPECT_TRUE(gone.expired());
    }

    // A manager made after the request went out neither gets its reply nor caches it.
    manager()->getBannerWithPosition("iphone_main");
    // Request 3 belongs to the old manager. Waiting for index 2, counted from zero, makes sure it
    // has reached the server before the new manager asks, so the new manager's reply is number 4.
    SVManager::resetDefaultManager();
    waitForRequest(bannerPath, 2);
    // The key was set on the old manager, so the new one needs it again.
    manager()->setApi_key("key");
    manager()->getBannerWithPosition("iphone_main");
    EXPECT_TRUE(waitFor([&] { return manager()->getCachedBannerWithPosition("reply-4") != nullptr; }));
    EXPECT_EQ(manager()->getCachedBannerWithPosition("reply-3"), nullptr);
}

TEST_F(BannerFetchTest, DelayedRequestGoesOutOnceTheDelayHasPassed)
{
    server().reply("/service/products/key/banners/7/events/new_impression", Reply::text("{}"));
    numberReplies();
    listen("iphone_main");
    manager()->getBannerWithPosition("iphone_main", 2.0);
    advance(1.9);
    // A request that is started later and answered: the delayed one has not gone out.
    auto banner = SVBanner::bannerFromDictionary(foundation::Dictionary{{"id", 7}});
    // This later request marks the time: once it has reached the server, a banner request sent too
    // early would have had its chance to show up as well.
    banner->sendImpression();
    waitForRequest("/service/products/key/banners/7/events/new_impression");
    EXPECT_EQ(server().requestCount(bannerPath), 0u);

    // Completes 1.9 + 0.1 = 2.0 on the manual clock, the whole delay.
    advance(0.1);
    EXPECT_TRUE(waitFor([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0].banner->bannerID(), "1");
    EXPECT_EQ(server().requestCount(bannerPath), 1u);
}

TEST_F(BannerFetchTest, ImpressionAndClickGoToTheBannersEventsWithTheDevice)
{
    // The raw target holds the space in the id as %20, while the server's replies and recorded
    // requests are looked up by the decoded path.
    const std::string impressions = "/service/products/key/banners/b%207/events/new_impression";
    const std::string clicks = "/service/products/key/banners/b%207/events/new_click";
    server().reply("/service/products/key/banners/b 7/events/new_impression", Reply::text("", 404));
    server().reply("/service/products/key/banners/b 7/events/new_click", Reply::text("{}"));
    auto banner = SVBanner::bannerFromDictionary(foundation::Dictionary{{"id", "b 7"}});

    // One event is sent through the banner and the other through the manager; both must use the
    // same form of address and the same body.
    banner->sendImpression();
    const RecordedRequest impression = waitForRequest("/service/products/key/banners/b 7/events/new_impression");
    EXPECT_EQ(impression.method, "POST");
    EXPECT_EQ(impression.target, impressions);
    EXPECT_EQ(impression.body, "device_guid=" + guid());

    manager()->sendClickEvent(banner);
    const RecordedRequest click = waitForRequest("/service/products/key/banners/b 7/events/new_click");
    EXPECT_EQ(click.target, clicks);
    EXPECT_EQ(click.body, "device_guid=" + guid());
}

// What should send nothing comes first; the request after it is the only one that may
// reach the server.
TEST_F(BannerFetchTest, NothingIsSentWithoutAKeyOrWhenTheKeyOrIdWouldLeaveItsPlaceInTheAddress)
{
    auto banner = SVBanner::bannerFromDictionary(foundation::Dictionary{{"id", 7}});
    // The fixture's key is still set here and the id is plain, yet the final count of 1 leaves no
    // room for a request from this call.
    banner->sendClicked();
    manager()->sendImpressionEvent(nullptr);
    // A dot segment or a slash in the id would make the address point at another resource, so such
    // an event is dropped.
    for (const char* id : {"..", ".", "7/../../../notifications/devices/subscribe"})
        manager()->sendImpressionEvent(SVBanner::bannerFromDictionary(foundation::Dictionary{{"id", id}}));
    // An empty key is logged as missing, the other two as unfit for an address. Each key is tried
    // with a fetch, an impression and a click.
    for (const char* key : {"", "..", "key/../other"}) {
        manager()->setApi_key(key);
        manager()->getBannerWithPosition("iphone_main");
        banner->sendImpression();
        manager()->sendClickEvent(banner);
    }
    EXPECT_TRUE(logs().contains("no API key"));
    EXPECT_TRUE(logs().contains("the API key cannot be part of an address"));
    EXPECT_TRUE(logs().contains("cannot be part of an address; the banner event new_impression is not sent"));
    for (const auto& line : logs().lines())
        EXPECT_EQ(line.find("key/../other"), std::string::npos) << line;

    manager()->setApi_key("key");
    server().reply(bannerPath, Reply::text("{}"));
    fetch("iphone_main");
    // Counts requests to every path, so a stray event would show here as well as a stray banner
    // request.
    EXPECT_EQ(server().requests().size(), 1u);
}

} // namespace
