#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "service/SVBanner.h"
#include "tests/support/ManualClockFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A banner with the given refresh rate and a countdown block that counts its runs.
class BannerCountdownTest : public testing_support::ManualClockFixture {
protected:
    std::shared_ptr<SVBanner> makeBanner(int refreshRate)
    {
        return SVBanner::bannerFromDictionary(foundation::Dictionary{{"id", "b1"}, {"refresh_rate", refreshRate}});
    }
    void start(SVBanner& banner)
    {
        banner.startExpirationCountdownWithExpiredBlock([this] { ++expiries; });
    }
    // Advances the clock by just under the seconds, checks that the block has not run
    // more often than `before`, then by the rest.
    void expectExpiryAfter(double seconds, int before = 0)
    {
        advance(seconds - 0.001);
        EXPECT_EQ(expiries, before) << "expired before " << seconds << " s";
        advance(0.001);
        EXPECT_EQ(expiries, before + 1) << "not expired after " << seconds << " s";
    }
    static void background() { foundation::NotificationCenter::defaultCenter().post(SVApplicationDidEnterBackgroundNotification); }
    static void active() { foundation::NotificationCenter::defaultCenter().post(SVApplicationDidBecomeActiveNotification); }

    int expiries = 0;
    foundation::LogCapture logs;
};

TEST_F(BannerCountdownTest, ExpiresOnceAfterTheRefreshRate)
{
    for (int refreshRate : {15, 0}) {
        expiries = 0;
        auto banner = makeBanner(refreshRate);
        start(*banner);
        expectExpiryAfter(refreshRate == 0 ? 60 : refreshRate);
        advance(1000);
        EXPECT_EQ(expiries, 1);
    }
    EXPECT_TRUE(logs.contains("bannerID: b1: bannerExpired"));
}

// Only time spent running counts: 20 s, a pause, 10 s, a pause, then the last 30 s.
TEST_F(BannerCountdownTest, PausesKeepTheRunningTimeAndResumeRunsTheRest)
{
    auto banner = makeBanner(60);
    start(*banner);
    advance(20);
    banner->pauseExpirationCountdown();
    advance(1000);
    ASSERT_TRUE(banner->startPausedExpirationCountdown());
    advance(10);
    banner->pauseExpirationCountdown();
    advance(500);
    ASSERT_TRUE(banner->startPausedExpirationCountdown());
    expectExpiryAfter(30);
    EXPECT_TRUE(logs.contains("bannerID: b1: pauseExpirationCountdown: new offset 20"));
    EXPECT_TRUE(logs.contains("bannerID: b1: pauseExpirationCountdown: new offset 30"));
}

// Off screen and then in the background: the second pause adds nothing, and an active
// notification without a pause before it leaves the running countdown alone.
TEST_F(BannerCountdownTest, RepeatedPausesAndResumesCountTheRunningTimeOnce)
{
    auto banner = makeBanner(60);
    start(*banner);
    advance(20);
    banner->pauseExpirationCountdown();
    advance(5);
    banner->pauseExpirationCountdown();
    background();
    advance(100);
    ASSERT_TRUE(banner->startPausedExpirationCountdown());
    advance(10);
    active();
    EXPECT_TRUE(banner->startPausedExpirationCountdown());
    expectExpiryAfter(30);
    advance(1000);
    EXPECT_EQ(expiries, 1);
}

TEST_F(BannerCountdownTest, TheApplicationsBackgroundAndActiveNotificationsPauseAndResume)
{
    auto banner = makeBanner(30);
    start(*banner);
    advance(10);
    background();
    advance(3600);
    EXPECT_EQ(expiries, 0);
    active();
    expectExpiryAfter(20);

    // Once it has expired, or has been stopped, the notifications do nothing.
    active();
    advance(1000);
    start(*banner);
    banner->stopExpirationCountdown();
    background();
    active();
    advance(1000);
    EXPECT_EQ(expiries, 1);
}

// The clock jumps past the end while the countdown runs; the screen drops its banner in
// the block, which runs at once on the return to the foreground.
TEST_F(BannerCountdownTest, ResumeWithNoTimeLeftExpiresAtOnceEvenWhenTheBlockDropsTheBanner)
{
    auto banner = makeBanner(60);
    std::weak_ptr<SVBanner> weak = banner;
    banner->startExpirationCountdownWithExpiredBlock([&] {
        ++expiries;
        banner.reset();
    });
    clock().setNow(clock().now().addingTimeInterval(100));
    background();
    active();
    EXPECT_EQ(expiries, 1);
    foundation::RunLoop::main().runPending();
    EXPECT_TRUE(weak.expired());
    background();
    active();
    advance(1000);
    EXPECT_EQ(expiries, 1);
}

TEST_F(BannerCountdownTest, ResumeAnswersNoAndSchedulesNothingWithoutAnArmedCountdown)
{
    auto fresh = makeBanner(10);
    auto stopped = makeBanner(10);
    start(*stopped);
    advance(5);
    stopped->stopExpirationCountdown();
    auto expired = makeBanner(10);
    start(*expired);
    advance(10);
    ASSERT_EQ(expiries, 1);

    for (auto* banner : {fresh.get(), stopped.get(), expired.get()}) {
        banner->pauseExpirationCountdown();
        EXPECT_FALSE(banner->startPausedExpirationCountdown());
    }
    advance(1000);
    EXPECT_EQ(expiries, 1);
}

TEST_F(BannerCountdownTest, StartingAgainBeginsFromZeroAndOnlyTheNewBlockRuns)
{
    auto banner = makeBanner(60);
    int oldBlock = 0;
    banner->startExpirationCountdownWithExpiredBlock([&] { ++oldBlock; });
    advance(20);
    banner->pauseExpirationCountdown();
    banner->stopExpirationCountdown();
    start(*banner);
    expectExpiryAfter(60);

    // Restarted while running, and from within its own block.
    banner->startExpirationCountdownWithExpiredBlock([&] { ++oldBlock; });
    advance(30);
    banner->startExpirationCountdownWithExpiredBlock([&] {
        ++expiries;
        start(*banner);
    });
    expectExpiryAfter(60, 1);
    expectExpiryAfter(60, 2);
    EXPECT_EQ(oldBlock, 0);
}

// The countdown holds its banner weakly: a banner that nobody holds any more ends with it.
TEST_F(BannerCountdownTest, ABannerReleasedWhileCountingDownNeverExpires)
{
    auto banner = makeBanner(10);
    start(*banner);
    advance(5);
    banner.reset();
    background();
    active();
    advance(1000);
    EXPECT_EQ(expiries, 0);
}

} // namespace
