/*
 * Runs a web screen against a local HTTP server and checks its title, its loader and the addresses
 * it requests. A test registers replies, opens a path, then runs the main loop until the label or
 * loader shows the outcome. The fixture makes the server's address the configured root URL, so its
 * pages count as the site's own. The UI takes its time from the fixture's clock, which a test
 * moves by hand.
 */
#include "screens/WebController.h"

#include "kit/ZNLoaderView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Session.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/Window.h"
#include "platform/web/TestKit.h"
#include "service/SVWebView.h"
#include "tests/core/ManagerFixture.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

using testing_support::Reply;

namespace {

// Title and body go into the markup unescaped, so a test can pass entities such as "&amp;" or
// whole links.
Reply page(const std::string& title, const std::string& body = "")
{
    Reply reply = Reply::text("<html><head><title>" + title + "</title></head><body>" + body + "</body></html>");
    reply.contentType = "text/html";
    return reply;
}

class WebControllerTest : public core_testing::ManagerFixture {
protected:
    WebControllerTest() : ManagerFixture("resources")
    {
        ui::testing::useClock(&clock());
        window->makeKeyAndVisible();
        // With the test server as the root URL, links to it are site links; otherwise the tap on
        // "Own" would not be loaded again with the flag.
        setConfiguration({"Wordpress", "RootURL"}, foundation::Value(server.url("")));
    }

    ~WebControllerTest() override
    {
        // The controller is null in a test that never calls open. The UI's clock is cleared last,
        // before the base fixture that supplies it is destroyed.
        if (controller && controller->view())
            controller->view()->removeFromSuperview();
        controller.reset();
        net::Session::shared().shutdown();
        ui::testing::useClock(nullptr);
    }

    // The page shown in the window for the URL, as a caller presents it.
    void open(const std::string& path)
    {
        controller = std::make_shared<WebController>("WebController_iPhone");
        controller->setUrl(foundation::URL::URLWithString(server.url(path)));
        webView = controller->webView();
        window->addSubview(controller->view());
        webView = controller->webView();
    }

    bool waitUntil(const std::function<bool()>& condition)
    {
        // Gives up at the limit of 10, so the result has to be asserted before the awaited state
        // is used.
        return foundation::RunLoop::main().runUntil(condition, 10);
    }

    testing_support::TestServer server;
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<WebController> controller;
    std::shared_ptr<SVWebView> webView;
};

} // namespace

TEST_F(WebControllerTest, ShowsTheFlaggedPageItsTitleAndTheLoaderUntilTheFirstLoad)
{
    server.reply("/2026/12/bridge/", page("The &amp; bridge"));
    open("/2026/12/bridge/");
    ASSERT_TRUE(controller->loaderView());
    EXPECT_TRUE(controller->loaderView()->isAnimating());

    ASSERT_TRUE(waitUntil([&] { return !controller->titleLabel()->text().empty(); }));
    EXPECT_EQ(controller->titleLabel()->text(), "The & bridge");
    ASSERT_EQ(server.requestsFor("/2026/12/bridge/").size(), 1u);
    // The flag is added to the first load too, although open passes the bare path.
    EXPECT_EQ(server.requestsFor("/2026/12/bridge/")[0].target, "/2026/12/bridge/?sarvento=true");
    advance(0.6);
    EXPECT_FALSE(controller->loaderView());
}

TEST_F(WebControllerTest, OwnSiteLinksAreLoadedAgainWithTheFlagAndOthersAsTheyAre)
{
    server.reply("/start", page("Start", "<a href=\"/other\">Own</a> <a href=\"/other?sarvento=true\">Flagged</a>"));
    server.reply("/other", page("Other"));
    open("/start");
    ASSERT_TRUE(waitUntil([&] { return controller->titleLabel()->text() == "Start"; }));

    EXPECT_TRUE(web::testing::tapLink(*webView, "Own"));
    ASSERT_TRUE(waitUntil([&] { return controller->titleLabel()->text() == "Other"; }));
    EXPECT_EQ(webView->request().URLString(), server.url("/other?sarvento=true"));
    // Requests are counted by path without the query, so a count of 1 shows that the tapped
    // address never went out unflagged beside the flagged one.
    ASSERT_EQ(server.requestsFor("/other").size(), 1u);

    const web::URLRequest foreign(foundation::URL::URLWithString("http://elsewhere.example/page"));
    // Asked directly, the controller lets a foreign link, an own address that was not clicked and
    // an empty request through unchanged.
    EXPECT_TRUE(controller->shouldStartLoadWithRequest(*webView, foreign, web::WebViewNavigationType::LinkClicked));
    const web::URLRequest own(foundation::URL::URLWithString(server.url("/x")));
    EXPECT_TRUE(controller->shouldStartLoadWithRequest(*webView, own, web::WebViewNavigationType::Other));
    EXPECT_TRUE(controller->shouldStartLoadWithRequest(*webView, web::URLRequest(), web::WebViewNavigationType::LinkClicked));
}

// Scheme, host and port decide; the root URL's path, a trailing slash and letter case do not.
TEST_F(WebControllerTest, SiteLinksAreTheRootURLsSchemeHostAndPort)
{
    struct Case { const char* root; const char* url; bool site; };
    // For http, port 80 equals no port at all, while 8080 makes another site. An empty root
    // matches nothing.
    const Case cases[] = {
        {"http://news.example", "http://news.example/a", true},
        {"http://news.example/", "http://news.example/a", true},
        {"http://news.example/blog/", "http://news.example/a", true},
        {"http://News.Example", "HTTP://news.example/a", true},
        {"http://news.example:80", "http://news.example/a", true},
        {"http://news.example:8080", "http://news.example/a", false},
        {"https://news.example", "http://news.example/a", false},
        {"http://news.example", "http://other.example/a", false},
        {"http://news.example", "mailto:someone", false},
        {"", "http://news.example/a", false},
    };
    for (const auto& c : cases) {
        // isSiteURL is static and takes only the address, so each case has to put its root into
        // the configuration first.
        setConfiguration({"Wordpress", "RootURL"}, foundation::Value(c.root));
        EXPECT_EQ(WebController::isSiteURL(*foundation::URL::URLWithString(c.url)), c.site) << c.root << " " << c.url;
    }
}

TEST_F(WebControllerTest, AFailedLoadEndsTheLoaderAndKeepsTheTitle)
{
    // Stopping the server before the load makes the connection fail, so no page ever supplies a
    // title and the label stays empty.
    server.stop();
    open("/gone");
    ASSERT_TRUE(waitUntil([&] { return !controller->loaderView(); }));
    EXPECT_EQ(controller->titleLabel()->text(), "");
}
