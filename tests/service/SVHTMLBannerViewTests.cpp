/*
 * Drives a banner view in a real window against the loopback server, counting its loads through
 * the loaded block and collecting clicked addresses through the clicked block. The fixture writes
 * the bundle and the banner file first and only then builds the view. Tests start a load, let
 * waitForLoads run the main loop until the page is in, and then tap, reload or hide the view. The
 * requests the server received tell a click that was only reported from a page that was followed,
 * and show how many impressions went out.
 */
#include "service/SVHTMLBannerView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Settings.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/Window.h"
#include "platform/web/TestKit.h"
#include "service/SVBanner.h"
#include "tests/service/ServiceTestFixture.h"
#include "tests/support/FontconfigLeakSuppression.h"

#include <gtest/gtest.h>

using testing_support::Reply;

namespace {

// The path holds the api key set on the manager and the id of the banner given to the view, so it
// has to change together with those two values in the constructor.
constexpr const char* impressions = "/service/products/key/banners/9/events/new_impression";

// The banner view in a window over a bundle of its own: the static banner file, the site's
// root at the loopback server, impressions to the service at the same server.
class SVHTMLBannerViewTest : public service_testing::ServiceTest {
protected:
    // Runs after the ServiceTest constructor, which has already installed a main bundle of its
    // own. The one written here replaces it, because RootURL needs the address of this test's
    // server.
    SVHTMLBannerViewTest()
    {
        foundation::files::createDirectories(_bundle.path());
        foundation::files::writeAtomically(_bundle.path() / "Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
    <key>CFBundleIdentifier</key><string>com.example.reader</string>
    <key>CFBundleName</key><string>Reader</string>
    <key>Kestrava</key><dict><key>Wordpress</key><dict><key>RootURL</key><string>)"
                + server().url("") + R"(</string></dict></dict>
</dict></plist>
)");
        // The link is relative; the click test expects it back resolved, as the server's own
        // /offer address.
        writeBanner("<title>Top</title><a href=\"/offer\">Offer</a>" + std::string(200, ' ') + "<p>blank</p>");
        foundation::Bundle::setMain(std::make_shared<foundation::Bundle>(_bundle.path()));
        server().reply(impressions, Reply::text("{}"));
        manager()->setApi_key("key");

        // The UI toolkit gets a pointer to the clock, not a copy, so the destructor has to take it
        // back while the clock still exists.
        ui::testing::useClock(&clock());
        window->makeKeyAndVisible();
        view = SVHTMLBannerView::initWithFrame(gfx::Rect(0, 0, 320, 50));
        view->setBanner(SVBanner::bannerFromDictionary(foundation::Dictionary {{"id", 9}}));
        // Both blocks capture the fixture by its plain pointer, so they may run only while the
        // fixture is alive.
        view->setClickedBlock([this](const foundation::URL& url) { clicked.push_back(url.absoluteString()); });
        view->setLoadedBlock([this] { ++loads; });
        window->addSubview(view);
    }

    ~SVHTMLBannerViewTest() override
    {
        view.reset();
        ui::testing::useClock(nullptr);
    }

    // Replaces the file that the position "iphone_main_top" is read from; file name and position
    // differ. Call it before the load that should show the new text.
    void writeBanner(const std::string& html)
    {
        foundation::files::writeAtomically(_bundle.path() / "banner_article_top_iphone.html", html);
    }

    // The count runs from the start of the test, not from this call: after one load, waiting for
    // one more means passing 2. Checking isLoading as well keeps a test from going on while the
    // view is still busy.
    bool waitForLoads(int count)
    {
        return waitFor([&] { return loads >= count && !view->isLoading(); });
    }

    testing_support::TemporaryFolder _bundle;
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
    std::shared_ptr<SVHTMLBannerView> view;
    std::vector<std::string> clicked;
    int loads = 0;
};

} // namespace

TEST_F(SVHTMLBannerViewTest, ATapOnALinkOfTheLoadedBannerIsAClickNotALoad)
{
    view->loadStaticHTMLFromPosition("iphone_main_top");
    ASSERT_TRUE(waitForLoads(1));
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("document.title"), "Top");
    EXPECT_TRUE(waitFor([&] { return server().requestCount(impressions) == 1; }));

    EXPECT_TRUE(web::testing::tapLink(*view, "Offer"));
    foundation::RunLoop::main().runPending();

    // The address reaches the block, while the server sees no request for it: the tap was turned
    // into a click and the navigation was refused. The tap is used up by that, and the impression
    // count stays at the one from the load.
    EXPECT_EQ(clicked, std::vector<std::string> {server().url("/offer")});
    EXPECT_FALSE(view->isTapped());
    EXPECT_EQ(server().requestCount("/offer"), 0u);
    EXPECT_EQ(server().requestCount(impressions), 1u);
}

// A tap that starts no load must not make the next timer reload a click.
TEST_F(SVHTMLBannerViewTest, ItsOwnReloadsAreAlwaysLoadsAndEachReportsOneImpression)
{
    view->setStaticPosition("iphone_main_top");
    view->setReloadInterval(60);
    view->startTimer();
    view->loadStaticHTMLFromPosition("iphone_main_top");
    ASSERT_TRUE(waitForLoads(1));
    advance(1);
    // The point lies inside the 320 by 50 banner, near its lower right corner. It sets the tapped
    // flag, but no click follows.
    EXPECT_TRUE(ui::testing::tapAt(window, gfx::Point {300, 40}));
    ASSERT_TRUE(view->isTapped());

    // One second has already passed since startTimer, so this brings the clock to 61: past the
    // tick at 60 and short of the one at 120, which gives exactly one reload.
    advance(60);
    ASSERT_TRUE(waitForLoads(2));
    EXPECT_TRUE(clicked.empty());
    EXPECT_FALSE(view->isTapped());
    EXPECT_TRUE(waitFor([&] { return server().requestCount(impressions) == 2; }));
}

// Before the first load has finished, or while hidden, a page's navigation goes ahead and
// the tap stays pending.
TEST_F(SVHTMLBannerViewTest, ATapBeforeTheFirstLoadOrWhileHiddenLetsTheLoadGo)
{
    // The handler and the delegate method are called directly, so the decision is tested without a
    // real navigation and an empty request is enough.
    view->tapped(*ui::TapGestureRecognizer::make());
    EXPECT_TRUE(view->shouldStartLoadWithRequest(*view, web::URLRequest(), web::WebViewNavigationType::LinkClicked));
    EXPECT_TRUE(view->isTapped());

    view->loadStaticHTMLFromPosition("iphone_main_top");
    ASSERT_TRUE(waitForLoads(1));
    view->tapped(*ui::TapGestureRecognizer::make());
    view->setHidden(true);
    EXPECT_TRUE(view->shouldStartLoadWithRequest(*view, web::URLRequest(), web::WebViewNavigationType::Other));
    EXPECT_TRUE(view->isTapped());
    EXPECT_TRUE(clicked.empty());
}

TEST_F(SVHTMLBannerViewTest, PositionsWithoutAFileLoadNothing)
{
    for (const char* position : {"iphone_main", "ipad_article_top", ""}) {
        view->loadStaticHTMLFromPosition(position);
        // Gives queued work its chance to run; without it, isLoading could be false merely because
        // a load had not begun yet.
        foundation::RunLoop::main().runPending();
        EXPECT_FALSE(view->isLoading()) << position;
    }
    EXPECT_EQ(loads, 0);
    foundation::LogCapture logs;
    view->reloadBanner(nullptr);
    EXPECT_TRUE(logs.contains("reload banner: (null) "));
}

// A byte that is not UTF-8 costs one character, not the banner.
TEST_F(SVHTMLBannerViewTest, ReadsTheFileAsUTF8ReplacingBrokenBytes)
{
    // The byte E9 opens a three-byte sequence in UTF-8, but a space follows, so it is broken and
    // turns into EF BF BD, the replacement character. The valid pairs C3 A9 come through
    // unchanged.
    writeBanner("<title>Caf\xE9 \xC3\xA9t\xC3\xA9</title><p>x</p>");
    view->loadStaticHTMLFromPosition("iphone_main_top");
    ASSERT_TRUE(waitForLoads(1));
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("document.title"), "Caf\xEF\xBF\xBD \xC3\xA9t\xC3\xA9");
}

TEST_F(SVHTMLBannerViewTest, TellsTheInternetStatusOnTheMainThreadAndEndsWithTheView)
{
    net::Settings settings = net::Settings::current();
    const net::Settings saved = settings;
    settings.reachabilityHost = "127.0.0.1";
    settings.reachabilityPort = server().port();
    net::Settings::setCurrent(settings);

    std::vector<std::pair<bool, bool>> statuses;
    // The blocks write to a local vector, so the view must be gone before the test returns; the
    // expired weak pointer below proves that it is.
    view->setInternetStatusChangedBlock([&](bool reachable) { statuses.emplace_back(reachable, foundation::isMainThread()); });
    view->setInternetStatusChangedBlock([&](bool reachable) { statuses.emplace_back(reachable, foundation::isMainThread()); });
    ASSERT_TRUE(waitFor([&] { return !statuses.empty(); }));
    // The first value is the reported status, the second whether the block ran on the main thread.
    // Only the first entry is checked, so the number of calls is left open.
    EXPECT_EQ(statuses.front(), std::make_pair(true, true));
    EXPECT_TRUE(view->reachable());

    view->startTimer();
    // Neither the running timer nor the status block may keep the view alive: once it has left the
    // window and the last reference here is dropped, it has to be destroyed.
    std::weak_ptr<SVHTMLBannerView> weak = view;
    window->removeFromSuperview();
    view->removeFromSuperview();
    view.reset();
    foundation::RunLoop::main().runPending();
    EXPECT_TRUE(weak.expired());
    // Moves the clock on with the view gone, so a timer left behind would fire now and must not
    // touch it.
    advance(120);
    // These settings are shared by the whole process and the ServiceTest destructor does not
    // restore them.
    net::Settings::setCurrent(saved);
}
