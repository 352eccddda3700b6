/*
 * Shows the web comments screen in the fixture's window and checks which page its web view loads
 * for each configuration of the comment systems. Tests call configure before they make the
 * controller. Those that expect a page then run the main loop until the document title tells which
 * one arrived: "Disqus" is served by the test server, "Comments" is the Facebook page from the
 * bundle. The server, the article and the controller live in the fixture, which takes the screen
 * down before it shuts the network session.
 */
#include "comments/SVWebCommentsController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/Session.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestKit.h"
#include "platform/web/TestKit.h"
#include "platform/web/WebView.h"
#include "store/Article.h"
#include "store/ArticleStore.h"
#include "tests/comments/CommentsFixture.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using foundation::Value;
using testing_support::Reply;

constexpr const char* kDisqusPath = "/wp-content/plugins/sarvento-mobile-app-plugin/comments/disqus.php";

class WebCommentsTest : public comments_testing::CommentsFixture {
protected:
    WebCommentsTest()
    {
        setConfiguration({"Wordpress", "RootURL"}, Value(server.url("/")));
        setConfiguration({"Wordpress", "PluginsURL"}, Value(server.url("/wp-content/plugins")));
        // The title is what waitForTitle looks for, so it must differ from the title of the
        // bundle's page.
        Reply disqus = Reply::text("<html><head><title>Disqus</title></head><body>Thread</body></html>");
        disqus.contentType = "text/html";
        server.reply(kDisqusPath, disqus);
        article = ArticleStore::sharedContext()->insertObject<Article>(Article::entityName);
        article->setPostID("42");
        // The ampersand and the single quotes test the Facebook tag, whose data-href stands in
        // single quotes: a raw quote would end the attribute early.
        article->setUrl("http://news.example/post?a=1&b='2'");
    }

    ~WebCommentsTest() override
    {
        // A test can end before it has made a controller or loaded its view, and teardown should
        // not build a view only to remove it.
        if (controller && controller->isViewLoaded())
            controller->view()->removeFromSuperview();
        controller.reset();
        net::Session::shared().shutdown();
        // Overrides are shared by the whole process, so one left behind would reach the next test.
        foundation::Settings::removeOverrides();
    }

    // Facebook has three states: true and false write a section with its enable flag, while
    // nullopt stores an empty value in place of the whole section.
    void configure(bool disqus, std::optional<bool> facebook)
    {
        setConfiguration({"Comments", "Disqus", "enable"}, Value(disqus));
        setConfiguration({"Comments", "Facebook"},
            facebook ? Value(foundation::Dictionary {{"enable", Value(*facebook)}}) : Value());
    }

    // The screen shown in the window, as the article screen opens it.
    void open(const char* layout = "SVWebCommentsController")
    {
        controller = std::make_shared<SVWebCommentsController>(layout);
        // The article goes in before the view is first asked for, so it is there when the page to
        // load is chosen.
        controller->setArticle(article);
        window->addSubview(controller->view());
    }

    bool waitForTitle(const std::string& title)
    {
        // Polls the live document for at most ten seconds and answers false when the title never
        // matches.
        return foundation::RunLoop::main().runUntil(
            [&] { return controller->webView()->stringByEvaluatingJavaScriptFromString("document.title") == title; }, 10);
    }

    testing_support::TestServer server;
    std::shared_ptr<Article> article;
    std::shared_ptr<SVWebCommentsController> controller;
};

} // namespace

TEST_F(WebCommentsTest, DisqusWinsOverFacebook)
{
    configure(true, true);
    open();
    ASSERT_TRUE(waitForTitle("Disqus"));
    ASSERT_EQ(server.requestsFor(kDisqusPath).size(), 1u);
    EXPECT_EQ(server.requestsFor(kDisqusPath)[0].target, std::string(kDisqusPath) + "?shortname=kestrava-demo&post_id=42");
    EXPECT_EQ(controller->titleLabel()->text(), "Comments");
}

TEST_F(WebCommentsTest, FacebookCommentsAreTheBundlesPageWithTheArticlesTag)
{
    configure(false, true);
    open();
    ASSERT_TRUE(waitForTitle("Comments"));
    EXPECT_EQ(server.requestsFor(kDisqusPath).size(), 0u);

    // Only the start and the end of the page are compared, so the bundle's own markup may change
    // while the appended tag stays fixed. In the address & becomes &amp; and each ' becomes &#39;.
    const auto page = SVWebCommentsController::facebookCommentsPage(article.get());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->starts_with("<!DOCTYPE html>"));
    // The article's address cannot leave its attribute.
    EXPECT_TRUE(page->ends_with("<div class='fb-comments' data-href='http://news.example/post?a=1&amp;b=&#39;2&#39;' "
                                "data-width='320' data-num-posts='20'></div></body></html>"))
        << *page;
}

TEST_F(WebCommentsTest, WithoutAWebCommentSystemOnlyTheTitleShows)
{
    configure(false, std::nullopt);
    open();
    // Gives a load that should not happen the time to start, so that the checks below would see
    // it.
    advance(1);
    EXPECT_EQ(controller->titleLabel()->text(), "Comments");
    EXPECT_FALSE(controller->webView()->isLoading());
    EXPECT_EQ(controller->webView()->request().URLString(), "");
}

// A login to the network begun in the page ends on the page again; nothing else is held up.
TEST_F(WebCommentsTest, TheLoginSuccessPageBringsBackTheCommentsPage)
{
    foundation::Settings::setOverride("FacebookMobileHost", "m.social.example");
    configure(false, true);
    open();
    ASSERT_TRUE(waitForTitle("Comments"));
    auto& webView = *controller->webView();

    const web::URLRequest success(foundation::URL::URLWithString("https://m.social.example/plugins/login_success.php?x=1"));
    // Each of these differs from the success address in one point, the scheme here and the path
    // below, and both are let through: host alone is not enough.
    const web::URLRequest plain(foundation::URL::URLWithString("http://m.social.example/plugins/login_success.php?x=1"));
    const web::URLRequest other(foundation::URL::URLWithString("https://m.social.example/login.php"));
    EXPECT_TRUE(controller->shouldStartLoadWithRequest(webView, plain, web::WebViewNavigationType::Other));
    EXPECT_TRUE(controller->shouldStartLoadWithRequest(webView, other, web::WebViewNavigationType::LinkClicked));

    web::testing::followScriptNavigation(webView, *success.URL());
    ASSERT_TRUE(waitForTitle("Comments"));
    EXPECT_NE(webView.request().URLString(), success.URLString());

    // With Facebook comments off the same success address loads like any other page.
    configure(false, false);
    EXPECT_TRUE(controller->shouldStartLoadWithRequest(webView, success, web::WebViewNavigationType::Other));

    // Without the bundle's page the success page is refused and nothing comes in its place.
    configure(false, true);
    // The page is looked up again on each call, so removing the file takes effect at once.
    std::filesystem::remove(*foundation::Bundle::main().pathForResource("FacebookComments", "html"));
    EXPECT_FALSE(SVWebCommentsController::facebookCommentsPage(article.get()));
    EXPECT_FALSE(controller->shouldStartLoadWithRequest(webView, success, web::WebViewNavigationType::Other));
    advance(1);
    EXPECT_FALSE(webView.isLoading());
}

TEST_F(WebCommentsTest, ClosePopsOnAPhoneAndDoesNothingOnAPad)
{
    configure(false, std::nullopt);
    auto root = std::make_shared<ui::ViewController>();
    auto navigation = ui::NavigationController::withRootViewController(root);
    window->addSubview(navigation->view());
    // The controller is pushed rather than opened with open(), because closing pops it from a
    // navigation stack.
    controller = std::make_shared<SVWebCommentsController>("SVWebCommentsController");
    controller->setArticle(article);
    navigation->pushViewController(controller, false);
    advance(1);

    // The pad comes first, since the phone's pop would leave nothing to close. The same controller
    // serves both, so the device is read at the moment of closing.
    setDevice(foundation::DeviceProfile::ipad());
    controller->closeController(nullptr);
    advance(1);
    EXPECT_EQ(navigation->topViewController(), controller);

    setDevice(foundation::DeviceProfile::iphone());
    controller->closeController(nullptr);
    advance(1);
    EXPECT_EQ(navigation->topViewController(), root);
    // The fixture removes only the controller's own view, so the navigation view has to go here.
    navigation->view()->removeFromSuperview();
}
