/*
 * Drives a web view through whole loads against the local test server and compares the delegate's
 * recorded calls, in order, with what is expected. A test prepares the server's replies, starts a
 * load or taps something on the page, and then runs the main loop, since the delegate is told on
 * later turns. Tests that look at one navigation among several first clear the recorded calls.
 * Where the delegate's answer is set to refuse, a navigation is offered but goes no further, so
 * the page stays in place for the next step.
 */
#include "tests/platform/web/WebViewTestFixture.h"
#include "tests/support/FontconfigLeakSuppression.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CairoContext.h"
#include "platform/graphics/Image.h"
#include "platform/net/ErrorCode.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/Window.h"
#include "platform/web/TestKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing_support::Reply;

namespace web_testing {

namespace {

Reply html(std::string body)
{
    Reply reply = Reply::text(std::move(body));
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

// Written just as the recording delegate writes a failure, "fail", domain and code, so that it can
// stand in a list of expected calls.
const std::string cancelled = std::string("fail ") + net::errorDomain + " " + std::to_string(int(net::ErrorCode::Cancelled));

} // namespace

TEST_F(WebViewTest, OffersAnHTMLStringAsOtherWithItsBaseAndTellsOnLaterTurns)
{
    webView->loadHTMLString("<title> Fish &amp;\n chips </title><p>Hello", url("/base/"));
    // Nothing is told from inside the load call itself; even the first offer waits for the loop to
    // run.
    EXPECT_TRUE(delegate->calls.empty());

    ASSERT_TRUE(waitForEnd());
    EXPECT_THAT(delegate->calls, ElementsAre("should Other " + server().url("/base/"), "start", "finish"));
    // Script is not needed for this: the title is answered with its entity decoded and the line
    // break folded into a single space.
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "Fish & chips");
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.cookie"), "");
    EXPECT_GT(webView->scrollView()->contentSize().height, 0);
}

TEST_F(WebViewTest, LoadsARequestThroughTheNetwork)
{
    server().reply("/page", html("<title>Page</title><p>Body</p>"));
    webView->loadRequest(web::URLRequest(url("/page")));

    ASSERT_TRUE(waitForEnd());
    EXPECT_THAT(delegate->calls, ElementsAre("should Other " + server().url("/page"), "start", "finish"));
    EXPECT_EQ(webView->request().URLString(), server().url("/page"));
    EXPECT_FALSE(webView->isLoading());
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "Page");
}

TEST_F(WebViewTest, ARequestWithoutCookiesLoadsWithoutTheStoresCookies)
{
    Reply login = html("<p>in");
    // The first load puts this cookie into the store for the whole site, and the two loads of the
    // page below show whether it is sent back.
    login.headers = {{"Set-Cookie", "reader=7; Max-Age=3600; Path=/"}};
    server().reply("/login", login);
    server().reply("/page", html("<p>page"));
    webView->loadRequest(web::URLRequest(url("/login")));
    ASSERT_TRUE(waitForEnd());

    // The load without cookies comes first. The second one then proves that the cookie was in the
    // store all along and was held back just for that request.
    for (bool cookies : {false, true}) {
        delegate->calls.clear();
        web::URLRequest request(url("/page"));
        request.setHTTPShouldHandleCookies(cookies);
        webView->loadRequest(request);
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(server().requestsFor("/page").back().hasHeader("Cookie"), cookies);
    }
}

TEST_F(WebViewTest, OffersEachRedirectHopAsOther)
{
    server().redirectChain("/hop", 2, "/landing");
    server().reply("/landing", html("<title>Landed</title>"));
    webView->loadRequest(web::URLRequest(url("/hop/1")));

    ASSERT_TRUE(waitForEnd());
    // Two hops and the landing page make three offers but a single "start", because the redirects
    // belong to one load. The view's request ends up as the last address.
    EXPECT_THAT(delegate->calls,
        ElementsAre("should Other " + server().url("/hop/1"), "start", "should Other " + server().url("/hop/2"),
            "should Other " + server().url("/landing"), "finish"));
    EXPECT_EQ(webView->request().URLString(), server().url("/landing"));
}

TEST_F(WebViewTest, ARefusedRedirectEndsTheLoadAsInterrupted)
{
    server().reply("/moved", Reply::redirect("/elsewhere"));
    // Accepts the first address and refuses the redirect's target, so the load has already started
    // when the answer is no. That is why it ends in a failure, unlike a load refused at its first
    // offer.
    delegate->answer = [](web::WebView&, const web::URLRequest& request, web::WebViewNavigationType) {
        return request.URL()->path() != "/elsewhere";
    };
    webView->loadRequest(web::URLRequest(url("/moved")));

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(delegate->calls.back(), std::string("fail ") + web::errorDomain + " 2");
    EXPECT_EQ(server().requestCount("/elsewhere"), 0u);
}

TEST_F(WebViewTest, ARefusedLoadLoadsNothing)
{
    server().reply("/page", html("<p>Body</p>"));
    delegate->answer = [](auto&, auto&, auto) { return false; };
    webView->loadRequest(web::URLRequest(url("/page")));
    // A load refused at the outset brings neither "finish" nor "fail", so waitForEnd would run
    // into its time limit. Running the pending work and moving the clock on gives a wrongly
    // started load the chance to show itself.
    foundation::RunLoop::main().runPending();
    advance(1);

    EXPECT_THAT(delegate->calls, ElementsAre("should Other " + server().url("/page")));
    EXPECT_FALSE(webView->isLoading());
    EXPECT_EQ(server().requestCount("/page"), 0u);
}

TEST_F(WebViewTest, ANewLoadCancelsTheRunningOne)
{
    Reply stalled;
    stalled.stall = true;
    server().reply("/slow", stalled);
    server().reply("/page", html("<p>Body</p>"));
    webView->loadRequest(web::URLRequest(url("/slow")));
    // Two calls, the offer and "start", mean that the slow load is under way and there is
    // something to cancel.
    ASSERT_TRUE(waitForCalls(2));

    webView->loadRequest(web::URLRequest(url("/page")));
    ASSERT_TRUE(waitForEnd());
    // The old load's failure must be told before the new load is offered, so that a delegate
    // counting starts and ends sees them in pairs.
    EXPECT_THAT(delegate->calls, ElementsAre("should Other " + server().url("/slow"), "start", cancelled,
                                     "should Other " + server().url("/page"), "start", "finish"));
    server().stop();
}

// The marking web view answers no and loads again from inside its answer.
TEST_F(WebViewTest, ADelegateMayLoadAgainWhileRefusing)
{
    server().reply("/page", html("<p>Body</p>"));
    delegate->answer = [this](web::WebView& view, const web::URLRequest& request, web::WebViewNavigationType) {
        // Ends the recursion: the repeated load carries a query and is accepted. Without this test
        // each offer would be refused and start yet another load.
        if (request.URL()->query())
            return true;
        view.loadRequest(web::URLRequest(url("/page?again=1")));
        return false;
    };
    webView->loadRequest(web::URLRequest(url("/page")));

    ASSERT_TRUE(waitForEnd());
    // The refused load leaves just its offer behind, and its refusal must not take down the load
    // begun inside the answer.
    EXPECT_THAT(delegate->calls, ElementsAre("should Other " + server().url("/page"),
                                     "should Other " + server().url("/page?again=1"), "start", "finish"));
}

TEST_F(WebViewTest, OnlyWebSchemesLoad)
{
    webView->loadRequest(web::URLRequest(foundation::URL::URLWithString("file:///etc/passwd")));
    ASSERT_TRUE(waitForEnd());
    // A file address ends in the web view's own error 1, whereas about:blank, which needs no
    // server either, loads like a page.
    EXPECT_EQ(delegate->calls.back(), std::string("fail ") + web::errorDomain + " 1");

    delegate->calls.clear();
    webView->loadRequest(web::URLRequest(foundation::URL::URLWithString("about:blank")));
    ASSERT_TRUE(waitForEnd());
    EXPECT_THAT(delegate->calls, ElementsAre("should Other about:blank", "start", "finish"));
}

TEST_F(WebViewTest, LinksFormsAndFramesAreOfferedWithTheirTypes)
{
    const std::string page = R"html(<a href="next?x=1">Next  page</a> <a href="javascript:void(0)">Script</a>
        <iframe src="/frame"></iframe>
        <form action="/search"><input name="q" value="a b"><input type="checkbox" name="c"><input type="submit"></form>
        <form action="/comment" method="post"><textarea name="text">Hi &amp; bye</textarea></form>)html";
    webView->loadHTMLString(page, url("/dir/"));
    ASSERT_TRUE(waitForEnd());
    // Refuses from here on, after the page itself has loaded, so that the taps below all find the
    // same page.
    delegate->answer = [](auto&, auto&, auto) { return false; };
    delegate->calls.clear();

    EXPECT_TRUE(web::testing::tapLink(*webView, "Next page"));
    foundation::RunLoop::main().runPending();
    // The tap finds the link, but a javascript address is not offered, so the expected calls have
    // no entry for it.
    EXPECT_TRUE(web::testing::tapLink(*webView, "Script"));
    EXPECT_TRUE(web::testing::submitForm(*webView, 0));
    foundation::RunLoop::main().runPending();
    EXPECT_TRUE(web::testing::submitForm(*webView, 1));
    foundation::RunLoop::main().runPending();
    EXPECT_TRUE(web::testing::followFrame(*webView, 0));
    web::testing::followScriptNavigation(*webView, url("/scripted"));
    foundation::RunLoop::main().runPending();

    EXPECT_THAT(delegate->calls,
        ElementsAre("should LinkClicked " + server().url("/dir/next?x=1"),
            "should FormSubmitted " + server().url("/search?q=a%20b"),
            "should FormSubmitted " + server().url("/comment"), "should Other " + server().url("/frame"),
            "should Other " + server().url("/scripted")));
    const auto& post = *std::find_if(delegate->offered.begin(), delegate->offered.end(),
        [](const web::URLRequest& request) { return request.URL()->path() == "/comment"; });
    EXPECT_EQ(post.HTTPMethod(), "POST");
    // A POST form keeps its address free of a query and carries the fields in the body, with the
    // ampersand decoded from the page and then escaped as %26.
    EXPECT_EQ(post.HTTPBody(), "text=Hi%20%26%20bye");
    EXPECT_FALSE(web::testing::tapLink(*webView, "Missing"));
}

TEST_F(WebViewTest, AFragmentLinkScrollsInPlace)
{
    std::string page = "<a href=\"#end\">Down</a>";
    for (int i = 0; i < 80; ++i)
        page += "<p>Paragraph " + std::to_string(i) + "</p>";
    page += "<h2 id=\"end\">End</h2><p>after</p>";
    // Content below the heading leaves room to scroll it up, so that the offset is not cut short
    // by the end of the page.
    for (int i = 0; i < 20; ++i)
        page += "<p>More " + std::to_string(i) + "</p>";
    webView->loadHTMLString(page, url("/article"));
    ASSERT_TRUE(waitForEnd());
    delegate->calls.clear();

    EXPECT_TRUE(web::testing::tapLink(*webView, "Down"));
    foundation::RunLoop::main().runPending();

    EXPECT_TRUE(delegate->calls.empty());
    // The 80 paragraphs above the heading pass 1000 at 12.5 points each, so the offset shows a
    // real jump to the target and not a small shift.
    EXPECT_GT(webView->scrollView()->contentOffset().y, 1000);
}

// A tap on a drawn link or submit control activates it, and a screen's own tap recogniser
// fires beside it.
TEST_F(WebViewTest, ATapOnALinkNavigatesAndAScreensRecogniserFiresToo)
{
    // Gestures are timed by the test's manual clock, which the advances between the taps move on
    // by a second, so that two taps do not count as a double tap. The clock is handed back at the
    // end, since it belongs to this test.
    ui::testing::useClock(&clock());
    auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
    window->makeKeyAndVisible();
    window->addSubview(webView);
    int screenTaps = 0;
    auto tap = ui::TapGestureRecognizer::make();
    tap->addAction([&](ui::GestureRecognizer&) { ++screenTaps; });
    webView->addGestureRecognizer(tap);

    webView->loadHTMLString("<p><a href=\"/story\">A story</a></p>"
                            "<form action=\"/find\"><input name=\"q\" value=\"x\"><input type=\"submit\" value=\"Go\"></form>",
        url("/"));
    ASSERT_TRUE(waitForEnd());
    delegate->answer = [](auto&, auto&, auto) { return false; };
    delegate->calls.clear();

    EXPECT_TRUE(web::testing::tapLink(*webView, 0));
    foundation::RunLoop::main().runPending();
    EXPECT_THAT(delegate->calls, ElementsAre("should LinkClicked " + server().url("/story")));
    // The link's handling must not swallow the touch: the recogniser on the web view counts the
    // same tap.
    EXPECT_EQ(screenTaps, 1);

    delegate->calls.clear();
    advance(1);
    EXPECT_TRUE(web::testing::submitForm(*webView, 0));
    foundation::RunLoop::main().runPending();
    EXPECT_THAT(delegate->calls, ElementsAre("should FormSubmitted " + server().url("/find?q=x")));
    EXPECT_EQ(screenTaps, 2);

    // Blank page below the link: the screen's recogniser only.
    delegate->calls.clear();
    advance(1);
    // The point lies inside the 480 high window but well below the short page, where there is no
    // link or control to hit.
    EXPECT_TRUE(ui::testing::tapAt(window, gfx::Point {160, 400}));
    foundation::RunLoop::main().runPending();
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_EQ(screenTaps, 3);
    ui::testing::useClock(nullptr);
}

// Style sheets come before the page is laid out; pictures never hold back its end.
TEST_F(WebViewTest, WaitsForStyleSheetsButNotForPictures)
{
    // The picture's reply stalls, so if the page waited for it, "finish" would not come within the
    // time limit.
    Reply stalled;
    stalled.stall = true;
    server().reply("/picture.png", stalled);
    Reply sheet = Reply::text("p { margin: 100px; }");
    sheet.contentType = "text/css";
    server().reply("/style.css", sheet);
    webView->loadHTMLString(R"(<link rel="stylesheet" href="style.css"><p>Text</p><img src="picture.png">)", url("/"));

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(delegate->calls.back(), "finish");
    EXPECT_EQ(server().requestCount("/style.css"), 1u);
    // The sheet's margins alone come to 200, 100 above and 100 below the paragraph. A greater
    // height shows that the sheet was applied before the page finished.
    EXPECT_GT(webView->scrollView()->contentSize().height, 200);
    server().stop();
}

// A picture that arrives after the page has finished lays the page out again.
TEST_F(WebViewTest, APictureThatArrivesLaysThePageOutAgain)
{
    // The picture is 400 high, so the page can exceed that height just when the picture is laid
    // out at its own size along with the text.
    auto picture = gfx::CairoContext::bitmap(gfx::Size {100, 400}, 1);
    picture->setFillColor(gfx::Color(0, 0.5, 0));
    picture->fillRect(gfx::Rect(0, 0, 100, 400));
    Reply png = Reply::text(picture->makeImage()->pngData());
    png.contentType = "image/png";
    server().reply("/tall.png", png);
    webView->loadHTMLString("<p>Text</p><img src=\"tall.png\">", url("/"));
    ASSERT_TRUE(waitForEnd());

    // No delegate call announces the new layout, so the content height itself is watched. The last
    // call is still "finish", and laying out again does not fetch the picture twice.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return webView->scrollView()->contentSize().height > 400; }, 10));
    EXPECT_EQ(delegate->calls.back(), "finish");
    EXPECT_EQ(server().requestCount("/tall.png"), 1u);
}

TEST_F(WebViewTest, ScalesAPageToFitItsViewport)
{
    struct Case { const char* head; double contentWidth; };
    const Case cases[] = {
        {"", 320},
        {"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">", 320},
        {"<meta name=\"viewport\" content=\"width=640\">", 320},
    };
    webView->setScalesPageToFit(true);
    for (const auto& c : cases) {
        webView->loadHTMLString(std::string(c.head) + "<div style=\"width: 100%; height: 490px\">x</div>", url("/"));
        ASSERT_TRUE(waitForEnd());
        // A page laid out 640 wide is shown at half size in the 320 wide view, so the content
        // width is the view's in all three cases. The tolerance of 1 allows for rounding in the
        // scaling.
        EXPECT_NEAR(webView->scrollView()->contentSize().width, c.contentWidth, 1) << c.head;
    }
    // Without a viewport the page is 980 wide: 490 high shows as 160.
    webView->loadHTMLString("<div style=\"height: 490px\">x</div>", url("/"));
    ASSERT_TRUE(waitForEnd());
    // The limit leaves room for margins above the scaled 160, yet stays far below the 490 that an
    // unscaled page would need.
    EXPECT_LT(webView->scrollView()->contentSize().height, 240);
}

TEST_F(WebViewTest, GoesBackAndForwardThroughItsHistory)
{
    server().reply("/one", html("<title>One</title>"));
    server().reply("/two", html("<title>Two</title>"));
    webView->loadRequest(web::URLRequest(url("/one")));
    ASSERT_TRUE(waitForEnd());
    webView->loadRequest(web::URLRequest(url("/two")));
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(webView->canGoBack());

    delegate->calls.clear();
    webView->goBack();
    ASSERT_TRUE(waitForEnd());
    // The calls were cleared before going back, so the first one is the offer of this navigation.
    // Going back is offered to the delegate like a new load, but with its own type.
    EXPECT_EQ(delegate->calls.front(), "should BackForward " + server().url("/one"));
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "One");
    EXPECT_TRUE(webView->canGoForward());

    delegate->calls.clear();
    webView->reload();
    ASSERT_TRUE(waitForEnd());
    // The reload is of the page gone back to, not of the one loaded last.
    EXPECT_EQ(delegate->calls.front(), "should Reload " + server().url("/one"));
}

} // namespace web_testing
