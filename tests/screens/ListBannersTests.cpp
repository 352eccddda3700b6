#include "platform/foundation/NotificationCenter.h"
#include "platform/sdk/AdBannerView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "service/SVBanner.h"
#include "service/SVHTMLBannerView.h"
#include "tests/screens/ListFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace screens_testing;
using testing_support::Reply;

namespace {

constexpr const char* bannerPath = "/service/products/key/banner";
constexpr const char* impressionPath = "/service/products/key/banners/9/events/new_impression";

// The list on a phone whose configuration switches the banners as each test says; the
// service hands out an "admob" banner of a 30 s refresh rate for "iphone_main".
class ListBannersTest : public ListTest {
protected:
    ListBannersTest()
    {
        setConfiguration({"PushApiKey"}, foundation::Value("key"));
        server().reply(bannerPath,
            Reply::text(R"({"id":9,"position":"iphone_main","adnetwork":"admob","publisherID":"pub-7","refresh_rate":30})"));
        server().reply(impressionPath, Reply::text("{}"));
        scriptPosts({Reply::text(postsReply(numberedPosts(0, 3)))});
    }
    void setBanners(bool banners, bool staticHTML)
    {
        setConfiguration({"Banners"}, foundation::Value(banners));
        setConfiguration({"ArticleHTMLBanners"}, foundation::Value(staticHTML));
    }
    size_t bannerRequests() { return server().requestCount(bannerPath); }
    // Launches and waits until the ad of the service's banner is shown.
    std::shared_ptr<FirstViewController> launchWithAd()
    {
        auto list = launchList();
        if (!list || !waitFor([&] { return list->bannerView() && list->bannerView()->hasAd(); }))
            return nullptr;
        advance(0.3);
        return list;
    }
    size_t reloads() const
    {
        size_t count = 0;
        for (const auto& line : logs().lines())
            count += line.starts_with("reload banner: iphone_main_top");
        return count;
    }
};

TEST_F(ListBannersTest, WithBannersOffNothingIsAskedOrShownWhateverTheStaticSwitchSays)
{
    setBanners(false, true);
    auto list = launchList();
    ASSERT_TRUE(list);
    settle();
    EXPECT_EQ(bannerRequests(), 0u);
    EXPECT_FALSE(list->bannerGenericView());
    EXPECT_DOUBLE_EQ(list->tableView()->frame().minY(), 44);
}

// The static banner stands under the toolbar, the table 50 points lower, and reloads
// every minute; the service is not asked.
TEST_F(ListBannersTest, TheStaticBannerStandsUnderTheToolbarAndReloadsEveryMinute)
{
    setBanners(true, true);
    auto list = launchList();
    ASSERT_TRUE(list);
    settle();
    auto banner = list->bannerWebView();
    ASSERT_TRUE(banner);
    EXPECT_EQ(list->bannerGenericView(), banner);
    EXPECT_EQ(banner->frame(), gfx::Rect(0, 44, 320, 50));
    EXPECT_DOUBLE_EQ(list->tableView()->frame().minY(), 94);
    EXPECT_DOUBLE_EQ(list->tableView()->frame().maxY(), list->view()->bounds().height());
    EXPECT_EQ(banner->staticPosition(), "iphone_main_top");
    EXPECT_EQ(bannerRequests(), 0u);

    size_t before = reloads();
    advance(60.0);
    EXPECT_EQ(reloads(), before + 1);

    // Coming back to the list makes no second banner.
    list->viewWillAppear(false);
    EXPECT_EQ(list->bannerWebView(), banner);
}

// The ad slides in under the toolbar and counts once; when the banner's time is up the
// list asks again 2 s later.
TEST_F(ListBannersTest, TheServicesBannerShowsCountsOnceAndIsAskedForAgainWhenItExpires)
{
    setBanners(true, false);
    auto list = launchWithAd();
    ASSERT_TRUE(list);
    auto adView = list->bannerView();
    EXPECT_EQ(adView->adUnitID(), "pub-7");
    EXPECT_EQ(adView->frame(), gfx::Rect(0, 44, 320, 50));
    EXPECT_DOUBLE_EQ(list->tableView()->frame().minY(), 94);
    EXPECT_TRUE(waitFor([&] { return server().requestCount(impressionPath) == 1; }));
    EXPECT_EQ(bannerRequests(), 1u);

    advance(29.5);
    EXPECT_TRUE(list->currentBanner());
    advance(1.0);
    EXPECT_FALSE(list->currentBanner());
    EXPECT_EQ(list->bannerView(), adView) << "the expired ad stays until the next banner";
    advance(1.0);
    EXPECT_EQ(bannerRequests(), 1u);
    advance(1.0);
    EXPECT_TRUE(waitFor([&] { return bannerRequests() == 2; }));
    EXPECT_TRUE(waitFor([&] { return list->bannerView() && list->bannerView() != adView; }));
    EXPECT_FALSE(adView->superview());
}

// 10 s into the countdown the application goes to the background; back again, the
// banner has 20 s left.
TEST_F(ListBannersTest, TheCountdownPausesInTheBackground)
{
    setBanners(true, false);
    auto list = launchWithAd();
    ASSERT_TRUE(list);
    advance(10.0);
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.post(ui::ApplicationDidEnterBackgroundNotification);
    advance(100.0);
    EXPECT_TRUE(list->currentBanner());
    center.post(ui::ApplicationDidBecomeActiveNotification);
    advance(19.5);
    EXPECT_TRUE(list->currentBanner());
    advance(1.0);
    EXPECT_FALSE(list->currentBanner());
}

// An article pushed over the list withdraws its banner; coming back asks again (the
// service may answer from its cache).
TEST_F(ListBannersTest, LeavingTheListWithdrawsItsBannerAndComingBackAsksAgain)
{
    setBanners(true, false);
    auto list = launchWithAd();
    ASSERT_TRUE(list);
    list->openArticle(list->listing().posts()[0]);
    advance(1.0);
    EXPECT_FALSE(list->bannerGenericView());
    EXPECT_FALSE(list->currentBanner());
    EXPECT_DOUBLE_EQ(list->tableView()->frame().minY(), 44);

    delegate()->navigationController()->popViewControllerAnimated(false);
    advance(1.0);
    EXPECT_TRUE(waitFor([&] { return list->bannerView() && list->bannerView()->hasAd(); }));
    advance(0.3);
    EXPECT_DOUBLE_EQ(list->tableView()->frame().minY(), 94);
}

// An ad that never comes leaves its view parked out of sight and the table in place.
TEST_F(ListBannersTest, AnAdThatFailsStaysOutOfSight)
{
    server().reply(bannerPath,
        Reply::text(R"({"id":9,"position":"iphone_main","adnetwork":"admob","publisherID":"fail-1","refresh_rate":30})"));
    setBanners(true, false);
    auto list = launchList();
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitFor([&] { return logs().contains("AdFailed: "); }));
    auto adView = list->bannerView();
    ASSERT_TRUE(adView);
    EXPECT_EQ(adView->frame(), gfx::Rect(0, -50, 320, 50));
    EXPECT_DOUBLE_EQ(list->tableView()->frame().minY(), 44);
    EXPECT_EQ(server().requestCount(impressionPath), 0u);
}

} // namespace
