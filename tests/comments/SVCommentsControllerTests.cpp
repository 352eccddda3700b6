/*
 * Tests the comments screen as a whole against a local web server that plays the WordPress site:
 * it serves the thread page and takes the posted form. A test sets the replies and the identity it
 * needs, calls open(), writes and taps Send, and then checks the requests the server recorded, the
 * article's count and the visible alerts. Two kinds of waiting are needed: waitUntil() runs the
 * main loop for network answers, and advance() moves the manual clock for animations.
 */
#include "comments/SVCommentsController.h"

#include "comments/SVCommentFieldView.h"
#include "comments/SVGradientButton.h"
#include "core/KRCommentsIdentity.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Session.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/TextField.h"
#include "platform/web/WebView.h"
#include "store/Article.h"
#include "store/ArticleStore.h"
#include "tests/comments/CommentsFixture.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

namespace {

using foundation::Value;
using testing_support::Reply;

constexpr const char* kCommentsPath = "/wp-content/plugins/sarvento-mobile-app-plugin/comments.php";
constexpr const char* kFormPath = "/wp-comments-post.php";

class CommentsScreenTest : public comments_testing::CommentsFixture {
protected:
    CommentsScreenTest()
    {
        // Both addresses must point at the test server before a screen opens, as the page and the
        // form are requested from them.
        setConfiguration({"Wordpress", "RootURL"}, Value(server.url("/")));
        setConfiguration({"Wordpress", "PluginsURL"}, Value(server.url("/wp-content/plugins")));
        Reply page = Reply::text("<html><head><title>Thread</title></head><body><p>First!</p></body></html>");
        page.contentType = "text/html";
        server.reply(kCommentsPath, page);
        // An accepted comment is answered with a redirect, so the server also needs a page at "/"
        // for it to lead to.
        server.reply(kFormPath, Reply::redirect(server.url("/?p=42#comment-1")));
        server.reply("/", Reply::text("<html><body>Post</body></html>"));
        article = ArticleStore::sharedContext()->insertObject<Article>(Article::entityName);
        article->setPostID("42");
    }

    ~CommentsScreenTest() override
    {
        // The screen goes first, then the session's network work, and the server last, since
        // members are destroyed after this body.
        if (controller && controller->isViewLoaded())
            controller->view()->removeFromSuperview();
        controller.reset();
        net::Session::shared().shutdown();
    }

    // Sets the count before the controller exists, so the screen starts out with it. A second call
    // in one test replaces the controller, and the test must take the old view out of the window
    // itself. The layout at the end lets frames be read at once.
    void open(uint32_t comments = 0)
    {
        article->setCommentCountUnsignedInteger(comments);
        controller = std::make_shared<SVCommentsController>("SVCommentsController");
        controller->setArticle(article);
        window->addSubview(controller->view());
        controller->view()->layoutIfNeeded();
    }

    bool waitUntil(const std::function<bool()>& condition)
    {
        return foundation::RunLoop::main().runUntil(condition, 10);
    }

    void write(const std::string& text)
    {
        controller->textView()->textBecomeFirstResponder();
        ui::testing::typeText(text);
        // The field rides up with the keyboard; it takes touches once there.
        advance(0.3);
    }

    bool tapSend() { return ui::testing::tap(controller->textView()->sendButton()); }

    // The text fields that the visible alert holds.
    static std::vector<std::shared_ptr<ui::TextField>> alertFields()
    {
        // Looks only at the alert's direct subviews and keeps their order, which puts the name at
        // 0 and the address at 1. Without an alert, or with one that has no fields, the list is
        // empty.
        std::vector<std::shared_ptr<ui::TextField>> fields;
        if (auto alert = ui::testing::visibleAlert()) {
            for (const auto& view : alert->subviews()) {
                if (auto field = std::dynamic_pointer_cast<ui::TextField>(view))
                    fields.push_back(field);
            }
        }
        return fields;
    }

    testing_support::TestServer server;
    std::shared_ptr<Article> article;
    std::shared_ptr<SVCommentsController> controller;
};

} // namespace

TEST_F(CommentsScreenTest, TheBarCountsTheCommentsAndTheHintShowsWithoutAny)
{
    struct Case { uint32_t count; const char* title; bool hint; };
    const Case cases[] = {{0, "0 comments", true}, {1, "1 comment", false}, {5, "5 comments", false}};
    for (const auto& c : cases) {
        open(c.count);
        EXPECT_EQ(controller->toolbarTitle()->text(), c.title);
        EXPECT_EQ(controller->noCommentsLabel()->text(), "Write a comment");
        EXPECT_EQ(!controller->noCommentsLabel()->isHidden(), c.hint) << c.count;
        // The fixture's destructor removes only the last view; this one would stay in the window
        // beside the next.
        controller->view()->removeFromSuperview();
    }
}

TEST_F(CommentsScreenTest, LoadsThePluginsCommentsPageOfThePost)
{
    open();
    advance(0);
    // Dimmed while it loads (a quick network may have brought it in already).
    if (controller->webView()->isLoading()) {
        EXPECT_EQ(controller->webView()->alpha(), 0.8);
    }
    ASSERT_TRUE(waitUntil([&] { return server.requestCount(kCommentsPath) == 1; }));
    EXPECT_EQ(server.requestsFor(kCommentsPath)[0].target, std::string(kCommentsPath) + "?post_id=42");
    ASSERT_TRUE(waitUntil([&] { return !controller->webView()->isLoading(); }));
    advance(0.3);
    EXPECT_EQ(controller->webView()->alpha(), 1);

    // An id from the site stays one query value.
    EXPECT_EQ(SVCommentsController::commentsURL("7&post_id=8#x")->absoluteString(),
        server.url(kCommentsPath) + "?post_id=7%26post_id%3D8%23x");
}

TEST_F(CommentsScreenTest, ThePageAndTheFieldShareTheScreenAboveTheKeyboard)
{
    open();
    // The 44-point bar and the 38-point field leave 460 - 82 = 378 for the page; the field starts
    // at 44 + 378 = 422 and ends at 460.
    EXPECT_EQ(controller->webView()->frame(), gfx::Rect(0, 44, 320, 460 - 38 - 44));
    EXPECT_EQ(controller->textView()->frame(), gfx::Rect(0, 422, 320, 38));
    // The page fades in once it has loaded, and a view takes no touches while it animates:
    // the tap below comes once the page is in.
    ASSERT_TRUE(waitUntil([&] {
        return server.requestCount(kCommentsPath) == 1 && !controller->webView()->isLoading();
    }));
    advance(0.3);

    write("Hi");
    ASSERT_TRUE(controller->keyboardIsShown());
    EXPECT_EQ(controller->keyboardHeight(), 216);
    // The keyboard takes its 216 points from the page alone: 162 are left, and the field, still 38
    // high, sits at 206 and ends at 244, where the keyboard begins.
    EXPECT_EQ(controller->webView()->frame().size.height, 460 - 38 - 44 - 216);
    EXPECT_EQ(controller->textView()->frame().origin.y, 44 + 460 - 38 - 44 - 216);

    // Another will-show while it is up changes nothing.
    ui::Keyboard::shared().show(foundation::DeviceProfile::current(), foundation::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(controller->keyboardHeight(), 216);

    // A tap on the page puts the keyboard away.
    ASSERT_TRUE(ui::testing::tap(controller->webView()));
    advance(0.3);
    EXPECT_FALSE(controller->keyboardIsShown());
    EXPECT_EQ(controller->textView()->frame(), gfx::Rect(0, 422, 320, 38));
}

TEST_F(CommentsScreenTest, AFourInchPhoneHasTheTallerContent)
{
    setDevice(foundation::DeviceProfile::iphone4inch());
    open();
    EXPECT_EQ(controller->webView()->frame(), gfx::Rect(0, 44, 320, 548 - 38 - 44));
}

TEST_F(CommentsScreenTest, ASentCommentCountsAndReloadsThePage)
{
    // With an identity in place, Send posts straight away; without one it first asks for a login.
    KRCommentsIdentity::setTypedIn("Ada", "ada@example.com");
    open();
    // The first page request must be counted before the send, so that a count of 2 further down
    // can only mean the reload.
    ASSERT_TRUE(waitUntil([&] { return server.requestCount(kCommentsPath) == 1; }));
    write("Bello & sì");
    ASSERT_TRUE(tapSend());
    // Waits for the article's count and not for the form request: the request is recorded before
    // the screen has dealt with its answer.
    ASSERT_TRUE(waitUntil([&] { return article->commentCountUnsignedInteger() == 1; }));
    ASSERT_EQ(server.requestCount(kFormPath), 1u);
    EXPECT_FALSE(controller->textView()->isLoading());
    // The text is percent-encoded as UTF-8: the space is %20, "&" is %26 and "ì" becomes the two
    // bytes C3 AC. An unescaped "&" would end the comment's value early.
    EXPECT_EQ(server.requestsFor(kFormPath)[0].body,
        "comment_post_ID=42&author=Ada&email=ada%40example.com&comment=Bello%20%26%20s%C3%AC");
    EXPECT_EQ(controller->toolbarTitle()->text(), "1 comment");
    EXPECT_EQ(controller->textView()->text(), "");
    EXPECT_TRUE(controller->noCommentsLabel()->isHidden());
    ASSERT_TRUE(waitUntil([&] { return server.requestCount(kCommentsPath) == 2; }));
    advance(0.3);
    EXPECT_FALSE(controller->textView()->sendButton()->canBePressed());
    EXPECT_FALSE(controller->keyboardIsShown());
}

TEST_F(CommentsScreenTest, AFailedPostSaysSoAndKeepsTheText)
{
    // Replaces the redirect set by the fixture. The screen shows its own message for the 409, not
    // the text of the page.
    server.reply(kFormPath, Reply::text("<html><body><p>Duplicate comment detected</p></body></html>", 409));
    KRCommentsIdentity::setTypedIn("Ada", "ada@example.com");
    open(3);
    write("Again");
    ASSERT_TRUE(tapSend());
    ASSERT_TRUE(waitUntil([&] { return ui::testing::visibleAlert() != nullptr; }));
    EXPECT_EQ(ui::testing::visibleAlert()->title(), "Sending error");
    EXPECT_EQ(ui::testing::visibleAlert()->message(), "Error sending the comment");
    EXPECT_FALSE(controller->textView()->isLoading());
    EXPECT_EQ(controller->textView()->text(), "Again");
    EXPECT_EQ(article->commentCountUnsignedInteger(), 3u);
    EXPECT_TRUE(ui::testing::pressAlertButton("Cancel"));
}

TEST_F(CommentsScreenTest, WithoutALoginTheAlertsAskForNameAndEmailUntilBothAreGiven)
{
    open();
    write("First comment");
    ASSERT_TRUE(tapSend());
    auto choice = ui::testing::visibleAlert();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->title(), "Login");
    EXPECT_EQ(choice->message(), "Enter your details to add a comment.");
    ASSERT_EQ(choice->numberOfButtons(), 3);
    EXPECT_EQ(choice->buttonTitleAtIndex(1), "Login with Facebook");
    ASSERT_TRUE(ui::testing::pressAlertButton("Name and email"));

    auto fields = alertFields();
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0]->placeholder(), "Name and Surname");
    EXPECT_EQ(fields[1]->placeholder(), "E-Mail");
    EXPECT_TRUE(fields[0]->isFirstResponder());
    // A name of blanks and a tab counts as missing, even with an address beside it: Save stores
    // nothing and the form comes back.
    ui::testing::typeText(" \t ");
    fields[1]->setText("ada@example.com");
    ASSERT_TRUE(ui::testing::pressAlertButton("Save"));
    EXPECT_FALSE(KRCommentsIdentity::loggedin());
    ASSERT_EQ(alertFields().size(), 2u);
    EXPECT_EQ(ui::testing::visibleAlert()->title(), "Comments");

    // Reads the fields of the form now on screen, which follows the failed Save. Blanks around
    // both values are cut off: "  Ada Lovelace\t" is kept as "Ada Lovelace".
    fields = alertFields();
    fields[0]->setText("  Ada Lovelace\t");
    fields[1]->setText(" ada@example.com ");
    ASSERT_TRUE(ui::testing::pressAlertButton("Save"));
    EXPECT_TRUE(KRCommentsIdentity::loggedinWithEmail());
    EXPECT_EQ(KRCommentsIdentity::name(), "Ada Lovelace");
    EXPECT_EQ(KRCommentsIdentity::email(), "ada@example.com");
    // The comment written before the login goes out now, without a second tap on Send.
    ASSERT_TRUE(waitUntil([&] { return article->commentCountUnsignedInteger() == 1; }));
}

TEST_F(CommentsScreenTest, CancellingTheLoginChoiceSendsNothing)
{
    open();
    write("Hello");
    ASSERT_TRUE(tapSend());
    ASSERT_TRUE(ui::testing::pressAlertButton("Cancel"));
    advance(1);
    EXPECT_FALSE(ui::testing::visibleAlert());
    EXPECT_FALSE(controller->textView()->isLoading());
    EXPECT_EQ(server.requestCount(kFormPath), 0u);
    EXPECT_EQ(controller->textView()->text(), "Hello");
}

// Without a Facebook account on the device the login says so, and nothing is sent.
TEST_F(CommentsScreenTest, AFailedFacebookLoginSendsNothing)
{
    open();
    write("Hello");
    ASSERT_TRUE(tapSend());
    ASSERT_TRUE(ui::testing::pressAlertButton("Login with Facebook"));
    // The choice may still be the visible alert at first, so the condition checks the title too.
    ASSERT_TRUE(waitUntil([&] {
        auto alert = ui::testing::visibleAlert();
        return alert && alert->title() == "Facebook Error";
    }));
    EXPECT_EQ(ui::testing::visibleAlert()->message(), "No Facebook account configured in your device.");
    EXPECT_FALSE(controller->textView()->isLoading());
    EXPECT_EQ(server.requestCount(kFormPath), 0u);
}
