#include "tests/platform/web/WebViewTestFixture.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/Window.h"
#include "platform/web/HTMLDocument.h"
#include "platform/web/TestKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing_support::Reply;

namespace web_testing {

namespace {

const std::string bullet = "\xE2\x80\xA2";

// A web view in a key window, so that taps reach the drawn page as a reader's do and the
// keyboard has a window to come up in.
class WebFormTest : public WebViewTest {
protected:
    WebFormTest()
    {
        ui::Keyboard::shared().reset();
        ui::testing::useClock(&clock());
        window->makeKeyAndVisible();
        window->addSubview(webView);
    }

    ~WebFormTest() override
    {
        if (auto responder = ui::Responder::firstResponder())
            responder->resignFirstResponder();
        ui::testing::useClock(nullptr);
        ui::Keyboard::shared().reset();
    }

    void show(const std::string& page)
    {
        webView->loadHTMLString(page, url("/page"));
        ASSERT_TRUE(waitForEnd());
        delegate->calls.clear();
        // Taps far enough apart that none makes a double tap with the one before.
        advance(1);
    }

    // Ends the turn, as the host does after each event.
    static void endTurn() { foundation::RunLoop::main().runPending(); }

    // Text as the host delivers it, "\b" being the delete key.
    static void typeKeys(const std::string& keys)
    {
        size_t start = 0;
        for (size_t end; (end = keys.find('\b', start)) != std::string::npos; start = end + 1) {
            ui::testing::typeText(keys.substr(start, end - start));
            ui::testing::pressBackspace();
        }
        ui::testing::typeText(keys.substr(start));
    }

    static bool typing() { return dynamic_cast<ui::KeyInput*>(ui::Responder::firstResponder().get()) != nullptr; }
    static bool keyboardUp() { return ui::Keyboard::shared().isVisible(); }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
};

Reply page(std::string body)
{
    Reply reply = Reply::text(std::move(body));
    reply.contentType = "text/html";
    return reply;
}

} // namespace

// What the reader types is what the form sends, by GET in the query and by POST in the
// body; a textarea keeps its line breaks; the delete key takes whole characters away.
TEST_F(WebFormTest, AFormSendsWhatWasTypedIntoItsFields)
{
    server().reply("/find", page("<p>Found</p>"));
    server().reply("/comment", page("<p>Thanks</p>"));
    struct Case {
        std::string form;
        std::vector<std::string> typing; // into the text fields 0, 1, …
        std::string path;
        std::string sent; // the query or the body
    };
    const std::vector<Case> cases = {
        {R"(<form action="/find"><input name="q" value="old"><input type="submit"></form>)", {"\b\b\bcaf\xC3\xA9 & co"},
            "/find", "q=caf%C3%A9%20%26%20co"},
        {R"(<form action="/comment" method="post"><input type="email" name="mail"><input type="hidden" name="id" value="7">
            <textarea name="text">Hi</textarea><input type="submit"></form>)",
            {"ann@example.org", "\n\nsecond\n"}, "/comment", "mail=ann%40example.org&id=7&text=Hi%0A%0Asecond%0A"},
        {R"(<form action="/find"><input name="q"><input type="submit"></form>)", {std::string(50, 'a') + "end"}, "/find",
            "q=" + std::string(50, 'a') + "end"},
        {R"(<form action="/find"><input name="q"><input type="search" name="s" value="x"><input type="submit"></form>)",
            {"\xC3\xA9\b\b", "y"}, "/find", "q=&s=xy"},
    };
    for (const auto& c : cases) {
        show(c.form);
        for (size_t field = 0; field < c.typing.size(); ++field) {
            ASSERT_TRUE(web::testing::tapTextField(*webView, field));
            advance(1);
            typeKeys(c.typing[field]);
        }
        const size_t before = server().requestsFor(c.path).size();
        ASSERT_TRUE(web::testing::submitForm(*webView, 0));
        ASSERT_TRUE(waitForEnd());
        const auto requests = server().requestsFor(c.path);
        ASSERT_EQ(requests.size(), before + 1) << c.form;
        const auto& request = requests.back();
        if (request.method == "POST")
            EXPECT_EQ(request.body, c.sent);
        else
            EXPECT_EQ(request.target, c.path + "?" + c.sent);
        EXPECT_FALSE(typing()) << "the new page ends the editing";
    }
}

// Return in a single-line field submits its form as its submit control would: the same
// type and delegate offer. Outside a form it only puts the keyboard away.
TEST_F(WebFormTest, ReturnInALineSubmitsItsForm)
{
    show(R"(<input name="loose"><form action="/find"><input name="q"><input type="submit" value="Go"></form>)");
    delegate->answer = [](auto&, auto&, auto) { return false; };

    ASSERT_TRUE(web::testing::tapTextField(*webView, 0));
    ui::testing::typeText("a\n");
    endTurn();
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_FALSE(typing());
    EXPECT_FALSE(keyboardUp());

    advance(1);
    ASSERT_TRUE(web::testing::tapTextField(*webView, 1));
    ui::testing::typeText("news\n");
    endTurn();
    advance(1);
    ASSERT_TRUE(web::testing::submitForm(*webView, 0));
    endTurn();
    EXPECT_THAT(delegate->calls,
        ElementsAre("should FormSubmitted " + server().url("/find?q=news"), "should FormSubmitted " + server().url("/find?q=news")));
    EXPECT_FALSE(keyboardUp());
}

// The drawn field shows what was typed; a password shows a bullet for each character,
// its initial value included.
TEST_F(WebFormTest, TheDrawnFieldShowsItsValueAndAPasswordShowsBullets)
{
    show(R"(<form action="/login"><input name="user"><input type="password" name="pw" value="ab"></form>)");
    EXPECT_EQ(web::testing::shownText(*webView, 1), bullet + bullet);
    const double heightBefore = webView->scrollView()->contentSize().height;

    ASSERT_TRUE(web::testing::tapTextField(*webView, 0));
    ui::testing::typeText("Ann Lee");
    EXPECT_EQ(web::testing::shownText(*webView, 0), "Ann Lee");
    advance(1);
    ASSERT_TRUE(web::testing::tapTextField(*webView, 1));
    ui::testing::typeText("c\xC3\xA9");
    EXPECT_EQ(web::testing::shownText(*webView, 1), bullet + bullet + bullet + bullet);
    ui::testing::pressBackspace();
    EXPECT_EQ(web::testing::shownText(*webView, 1), bullet + bullet + bullet);
    EXPECT_EQ(webView->scrollView()->contentSize().height, heightBefore);

    // A text longer than the field shows its end, where the typing goes.
    advance(1);
    ASSERT_TRUE(web::testing::tapTextField(*webView, 0));
    ui::testing::typeText(" is typing a long line into a short field");
    const std::string shown = web::testing::shownText(*webView, 0);
    EXPECT_LT(shown.size(), std::string(" is typing a long line into a short field").size());
    EXPECT_GT(shown.size(), 5u);
    EXPECT_TRUE(std::string("Ann Lee is typing a long line into a short field").ends_with(shown)) << shown;
}

// A textarea grows with the lines typed into it, and wraps long ones: the page is laid out
// again.
TEST_F(WebFormTest, LinesTypedIntoATextareaLayThePageOutAgain)
{
    show(R"(<form action="/comment" method="post"><textarea name="text"></textarea></form><p>Below</p>)");
    const double heightBefore = webView->scrollView()->contentSize().height;
    ASSERT_TRUE(web::testing::tapTextField(*webView, 0));
    ui::testing::typeText("one\ntwo\nthree\nfour");
    EXPECT_EQ(web::testing::shownText(*webView, 0), "one\ntwo\nthree\nfour");
    EXPECT_GT(webView->scrollView()->contentSize().height, heightBefore + 30);

    // A long line wraps within the page instead of widening it.
    const double heightWithFourLines = webView->scrollView()->contentSize().height;
    ui::testing::typeText(" and a line far too long for the width of the view, which wraps onto more lines");
    EXPECT_EQ(webView->scrollView()->contentSize().width, 320);
    EXPECT_GT(webView->scrollView()->contentSize().height, heightWithFourLines);
    EXPECT_TRUE(delegate->calls.empty());
}

// A tap on a field at the top of the page: only fields the reader may change take it.
TEST_F(WebFormTest, OnlyEditableTextFieldsTakeATap)
{
    struct Case {
        std::string field;
        bool takes;
    };
    const std::vector<Case> cases = {
        {R"(<input name="a">)", true},
        {R"(<input type="tel" name="a">)", true},
        {R"(<textarea name="a">x</textarea>)", true},
        {R"(<input name="a" readonly>)", false},
        {R"(<input name="a" disabled>)", false},
        {R"(<textarea name="a" readonly>x</textarea>)", false},
        {R"(<input type="checkbox" name="a">)", false},
        {R"(<input type="date" name="a">)", false},
    };
    for (const auto& c : cases) {
        show("<form action=\"/f\">" + c.field + "</form>");
        EXPECT_TRUE(ui::testing::tapAt(window, gfx::Point {12, 14}));
        endTurn();
        EXPECT_EQ(typing(), c.takes) << c.field;
        EXPECT_EQ(keyboardUp(), c.takes) << c.field;
        EXPECT_EQ(web::testing::tapTextField(*webView, 0), c.takes) << c.field;
        if (auto responder = ui::Responder::firstResponder())
            responder->resignFirstResponder();
        endTurn();
    }
}

// The editing ends, and the keyboard goes down, at a tap elsewhere on the page, at a new
// load (a reload starts from the page's own values) and when the web view goes.
TEST_F(WebFormTest, EditingEndsAtATapElsewhereANewLoadOrTheViewsEnd)
{
    server().reply("/find", page("<p>Found</p>"));
    show(R"(<form action="/find"><input name="q" value="old"><input type="submit"></form>)");
    ASSERT_TRUE(web::testing::tapTextField(*webView, 0));
    endTurn();
    ASSERT_TRUE(keyboardUp());

    // Below the short page, above the keyboard.
    advance(1);
    EXPECT_TRUE(ui::testing::tapAt(window, gfx::Point {160, 200}));
    endTurn();
    EXPECT_FALSE(typing());
    EXPECT_FALSE(keyboardUp());

    advance(1);
    ASSERT_TRUE(web::testing::tapTextField(*webView, 0));
    ui::testing::typeText("new");
    webView->reload();
    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(typing());
    EXPECT_FALSE(keyboardUp());
    EXPECT_EQ(web::testing::shownText(*webView, 0), "old");
    ASSERT_TRUE(web::testing::submitForm(*webView, 0));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(server().requestsFor("/find").back().target, "/find?q=old");

    // A field of the shown page tapped while the next one loads: the next one ends it.
    Reply held = page(R"(<form action="/find"><input name="other"></form>)");
    held.held = true;
    server().reply("/next", held);
    show(R"(<form action="/find"><input name="q" value="old"></form>)");
    webView->loadRequest(web::URLRequest(url("/next")));
    ASSERT_TRUE(waitForCalls(delegate->calls.size() + 2));
    advance(1);
    ASSERT_TRUE(web::testing::tapTextField(*webView, 0));
    server().releaseHeldReply();
    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(typing());
    EXPECT_EQ(web::testing::shownText(*webView, 0), "\xC2\xA0");

    ASSERT_TRUE(web::testing::tapTextField(*webView, 0));
    ui::testing::typeText("x");
    std::weak_ptr<web::WebView> weak = webView;
    webView->removeFromSuperview();
    webView.reset();
    endTurn();
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(typing());
    EXPECT_FALSE(keyboardUp());
    EXPECT_FALSE(ui::testing::typeText("y"));
}

} // namespace web_testing
