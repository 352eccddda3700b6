/*
 * Checks the two halves of commenting: the stored identity, typed in or from Facebook, and the
 * posting of a comment to the WordPress form on a loopback server. A post needs a login first;
 * then postComment answers true at once and later runs exactly one of its two blocks on the main
 * thread. postAndWait turns that into an Outcome by running the main loop, and the tests judge the
 * Outcome together with the requests the server recorded. The log is captured throughout, so
 * several tests can also check that no personal text reached it.
 */
#include "core/KRCommentPoster.h"
#include "core/KRCommentsIdentity.h"
#include "core/KestravaManager.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ErrorCode.h"
#include "platform/net/Session.h"
#include "tests/core/ManagerFixture.h"
#include "tests/support/NetworkTimeOut.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using foundation::Value;
using testing_support::Reply;

// The + matters: in a form body a bare + means a space, so it has to travel as %2B.
constexpr const char* kEmail = "ada+news@example.com";
// Holds the characters that form encoding must not pass through as they are: a space, %, = and a
// letter outside ASCII.
constexpr const char* kComment = "Bello! 100% = sì";

// The manager against a site on the loopback test server, with every log line captured.
class KestravaManagerComments : public core_testing::ManagerFixture {
protected:
    KestravaManagerComments() { setConfiguration({ "Wordpress", "RootURL" }, _server.url("")); }
    // Runs before the members are destroyed, so the session is shut while the server still exists.
    ~KestravaManagerComments() override { net::Session::shared().shutdown(); }

    // What the blocks of one post saw.
    struct Outcome {
        int sent = 0;
        std::vector<foundation::Error> errors;
        // Starts true and can only fall to false, so one block on a wrong thread is enough to fail
        // the test.
        bool onMainThread = true;
        // Counts both kinds of answer together, so a post that reported success and failure would
        // show as 2.
        int reports() const { return sent + int(errors.size()); }
    };

    // The blocks hold the outcome by reference, so it has to live until they have run. The result
    // is the manager's immediate answer, not whether the comment was taken.
    bool post(Outcome& outcome, const std::string& comment = kComment, const std::string& postID = "1234")
    {
        return manager()->postComment(
            comment, postID,
            [&outcome] {
                ++outcome.sent;
                outcome.onMainThread = outcome.onMainThread && foundation::isMainThread();
            },
            [&outcome](const foundation::Error& error) {
                outcome.errors.push_back(error);
                outcome.onMainThread = outcome.onMainThread && foundation::isMainThread();
            });
    }

    // Posts and runs the main loop until a block has run, then a little more, so that a
    // second call would show.
    Outcome postAndWait(const std::string& comment = kComment)
    {
        Outcome outcome;
        EXPECT_TRUE(post(outcome, comment));
        // The limit of 20 seconds only ends a hanging test; the wait stops as soon as either block
        // has run.
        EXPECT_TRUE(foundation::RunLoop::main().runUntil([&] { return outcome.reports() > 0; }, 20));
        foundation::RunLoop::main().runPending();
        EXPECT_EQ(outcome.reports(), 1);
        EXPECT_TRUE(outcome.onMainThread);
        return outcome;
    }

    // The name contains a space and an ampersand, which would split the form body if sent
    // unescaped.
    void logInByHand() { manager()->setCommentsName("Ada & Co", kEmail); }

    // The value as the next run finds it in the user-defaults file.
    static Value stored(const char* key)
    {
        // A new object over the same file reads what was really written, not what the shared
        // defaults hold in memory.
        foundation::UserDefaults fromFile(foundation::UserDefaults::standard().file());
        return fromFile.objectForKey(key);
    }

    testing_support::TestServer& server() { return _server; }
    const foundation::LogCapture& logs() const { return _logs; }

    // Looks for the domain of the typed address and the first word of the comment, so a line that
    // holds only part of either is still likely to be caught.
    void expectNoSecretLogged() const
    {
        for (const auto& line : _logs.lines()) {
            EXPECT_EQ(line.find("example.com"), std::string::npos) << line;
            EXPECT_EQ(line.find("Bello"), std::string::npos) << line;
        }
    }

private:
    // Declared before the server, so capturing starts before the server is made and ends after it
    // is gone.
    foundation::LogCapture _logs;
    testing_support::TestServer _server;
};

TEST_F(KestravaManagerComments, NobodyIsLoggedInAtFirst)
{
    EXPECT_FALSE(manager()->commentsLoggedinWithFacebook());
    EXPECT_FALSE(manager()->commentsLoggedinWithEmail());
    EXPECT_FALSE(manager()->loggedinForComments());
    EXPECT_EQ(manager()->commentsName(), std::nullopt);
    EXPECT_EQ(manager()->commentsEmail(), std::nullopt);
}

// The flags as the settings screen or an older version may have stored them.
TEST_F(KestravaManagerComments, LoginFlagsAreReadAsBooleans)
{
    struct Case {
        Value stored;
        bool expected;
    };
    // A missing flag counts as false, and so do "NO" and the empty string, while "YES", "1" and
    // the number 1 count as true.
    const Case cases[] = {
        { Value(), false }, { false, false }, { true, true }, { 0, false }, { 1, true },
        { "YES", true }, { "NO", false }, { "1", true }, { "", false },
    };
    auto& defaults = foundation::UserDefaults::standard();
    for (const auto& c : cases) {
        // One flag is set and the other removed in each half, so loggedinForComments can get its
        // answer only from the flag under test.
        defaults.setObject(c.stored, KRCommentsIdentity::loggedinWithFacebookKey);
        defaults.removeObjectForKey(KRCommentsIdentity::loggedinWithEmailKey);
        EXPECT_EQ(manager()->commentsLoggedinWithFacebook(), c.expected) << c.stored.description();
        EXPECT_EQ(manager()->loggedinForComments(), c.expected) << c.stored.description();

        defaults.removeObjectForKey(KRCommentsIdentity::loggedinWithFacebookKey);
        defaults.setObject(c.stored, KRCommentsIdentity::loggedinWithEmailKey);
        EXPECT_EQ(manager()->commentsLoggedinWithEmail(), c.expected) << c.stored.description();
        EXPECT_EQ(manager()->loggedinForComments(), c.expected) << c.stored.description();
    }
}

TEST_F(KestravaManagerComments, TypedInLoginIsStoredForTheNextRun)
{
    logInByHand();
    EXPECT_EQ(stored(KRCommentsIdentity::loggedinWithEmailKey), Value(true));
    // The other flag is written as false, not just left out, so an earlier Facebook login cannot
    // stay in force.
    EXPECT_EQ(stored(KRCommentsIdentity::loggedinWithFacebookKey), Value(false));
    EXPECT_EQ(stored(KRCommentsIdentity::nameKey), Value("Ada & Co"));
    EXPECT_EQ(stored(KRCommentsIdentity::emailKey), Value(kEmail));

    // A new manager must find the login again from the stored defaults alone.
    restartManager();
    EXPECT_TRUE(manager()->commentsLoggedinWithEmail());
    EXPECT_FALSE(manager()->commentsLoggedinWithFacebook());
    EXPECT_TRUE(manager()->loggedinForComments());
    EXPECT_EQ(manager()->commentsName(), "Ada & Co");
    EXPECT_EQ(manager()->commentsEmail(), kEmail);
}

TEST_F(KestravaManagerComments, EachLoginReplacesTheOtherAndTheFacebookIDStays)
{
    KRCommentsIdentity::setFromFacebook("Ada Facebook", "ada@facebook.example", "987");
    EXPECT_TRUE(manager()->commentsLoggedinWithFacebook());
    EXPECT_FALSE(manager()->commentsLoggedinWithEmail());
    EXPECT_TRUE(KRCommentsIdentity::hasCompleteFacebookLogin());
    EXPECT_EQ(stored(KRCommentsIdentity::facebookIDKey), Value("987"));

    logInByHand();
    EXPECT_TRUE(manager()->commentsLoggedinWithEmail());
    EXPECT_FALSE(manager()->commentsLoggedinWithFacebook());
    // The Facebook ID is still stored at this point, so an ID alone does not make a complete
    // login.
    EXPECT_FALSE(KRCommentsIdentity::hasCompleteFacebookLogin());
    EXPECT_EQ(manager()->commentsEmail(), kEmail);
    EXPECT_EQ(stored(KRCommentsIdentity::facebookIDKey), Value("987"));
    restartManager();
    EXPECT_EQ(manager()->facebookID(), "987");

    // A profile without an e-mail address leaves a login that must be made again.
    KRCommentsIdentity::setFromFacebook("Ada Facebook", std::nullopt, "987");
    EXPECT_TRUE(manager()->commentsLoggedinWithFacebook());
    EXPECT_FALSE(manager()->commentsLoggedinWithEmail());
    // The typed address from before must not survive under the new login, or comments would go out
    // under a mix of two identities.
    EXPECT_EQ(manager()->commentsEmail(), std::nullopt);
    EXPECT_FALSE(KRCommentsIdentity::hasCompleteFacebookLogin());
    expectNoSecretLogged();
}

TEST_F(KestravaManagerComments, LoggedOutPostAnswersNoAndSendsNothing)
{
    Outcome outcome;
    EXPECT_FALSE(post(outcome));
    // Gives a block queued by mistake its chance to run before the reports are counted.
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(outcome.reports(), 0);
    EXPECT_TRUE(server().requests().empty());
}

TEST_F(KestravaManagerComments, CommentFormGetsTheFourFieldsInOrder)
{
    // No reply is set for the post's own page here: leaving the form is what counts as success.
    server().reply("/wp-comments-post.php", Reply::redirect("/post/1234/#comment-5"));
    logInByHand();
    auto outcome = postAndWait();
    EXPECT_EQ(outcome.sent, 1);

    auto requests = server().requestsFor("/wp-comments-post.php");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    // The whole body is compared, so the field order is fixed too. The space becomes %20 and not
    // +, & becomes %26, @ becomes %40, and ì becomes the two bytes of its UTF-8 form, %C3%AC.
    EXPECT_EQ(requests[0].body,
        "comment_post_ID=1234&author=Ada%20%26%20Co&email=ada%2Bnews%40example.com"
        "&comment=Bello%21%20100%25%20%3D%20s%C3%AC");
    expectNoSecretLogged();
}

TEST_F(KestravaManagerComments, CommentFormIsFoundUnderTheRootURLWithOneSlash)
{
    server().reply("/wp-comments-post.php", Reply::redirect("/post/1234/#comment-5"));
    server().reply("/blog/wp-comments-post.php", Reply::redirect("/post/1234/#comment-6"));
    logInByHand();
    for (const char* root : { "/", "/blog", "/blog/" }) {
        setConfiguration({ "Wordpress", "RootURL" }, server().url(root));
        EXPECT_EQ(postAndWait().sent, 1) << root;
    }
    // The root "/" accounts for the one request here, while "/blog" and "/blog/" must both lead to
    // the same path, which makes two there.
    EXPECT_EQ(server().requestCount("/wp-comments-post.php"), 1u);
    EXPECT_EQ(server().requestCount("/blog/wp-comments-post.php"), 2u);
}

// The refusal page WordPress sends for a comment it does not take.
std::string refusalPage(const std::string& message)
{
    return "<!DOCTYPE html><html><head><title>Comment Submission Failure</title></head><body id=\"error-page\">"
           "<div class=\"wp-die-message\">"
        + message + "</div></body></html>";
}

// A comment is in only when the form redirected away from itself to the post's page,
// however that page answers; every other answer of the form is a refusal carrying the
// page's message, else the status.
TEST_F(KestravaManagerComments, SiteAnswerDecidesBetweenSentAndRefused)
{
    struct Case {
        const char* name;
        Reply reply;
        // Nothing: sent.
        std::optional<int> refusedStatus;
        std::string message;
    };
    const std::string duplicate = "Duplicate comment detected; it looks as though you&#8217;ve already said that!";
    // The message is the text of the page's message box, with tags dropped and references decoded:
    // &#8217; arrives as a real apostrophe. Status 200 is no proof of success, as the
    // missing-fields page shows. The last row redirects, but to another address ending in the
    // form's own name, so it counts as a refusal and carries that page's 409 and message.
    const Case cases[] = {
        { "redirect to the permalink", Reply::redirect("/post/1234/#comment-5"), std::nullopt, "" },
        { "redirect to a held comment", Reply::redirect("/post/1234/?unapproved=5#comment-5"), std::nullopt, "" },
        { "redirect to a page that fails", Reply::redirect("/broken/#comment-5"), std::nullopt, "" },
        { "error page for missing fields",
            Reply::text(refusalPage("<p><strong>Error:</strong> Please type your comment text.</p>")), 200,
            "Error: Please type your comment text." },
        { "comments closed", Reply::text(refusalPage("Sorry, comments are closed for this item."), 403), 403,
            "Sorry, comments are closed for this item." },
        { "duplicate", Reply::text(refusalPage("<p>" + duplicate + "</p>"), 409), 409,
            "Duplicate comment detected; it looks as though you\u2019ve already said that!" },
        { "too soon", Reply::text(refusalPage("<p>You are posting comments too quickly. Slow down.</p>"), 429), 429,
            "You are posting comments too quickly. Slow down." },
        { "server error without a message", Reply::text("oops", 500), 500, "The site refused the comment (HTTP 500)" },
        { "plain page without a message", Reply::text("<html>thanks</html>"), 200, "The site refused the comment (HTTP 200)" },
        { "redirect back to the form", Reply::redirect("/other/wp-comments-post.php"), 409, "Error: Duplicate." },
    };
    server().reply("/post/1234/", Reply::text("the post"));
    // The comment was already taken when this page fails, so its 500 must not turn the outcome
    // into a refusal.
    server().reply("/broken/", Reply::text("oops", 500));
    server().reply("/other/wp-comments-post.php", Reply::text(refusalPage("<p>Error: Duplicate.</p>"), 409));
    logInByHand();
    for (const auto& c : cases) {
        // Replaces the reply of the case before, so each turn posts the same comment to a form
        // that answers differently.
        server().reply("/wp-comments-post.php", c.reply);
        auto outcome = postAndWait();
        if (!c.refusedStatus) {
            EXPECT_EQ(outcome.sent, 1) << c.name;
            continue;
        }
        ASSERT_EQ(outcome.errors.size(), 1u) << c.name;
        const auto& error = outcome.errors[0];
        EXPECT_EQ(error.domain(), KRCommentPostErrorDomain) << c.name;
        EXPECT_EQ(error.code(), int(KRCommentPostErrorCode::Refused)) << c.name;
        EXPECT_EQ(error.userInfo()["statusCode"], Value(*c.refusedStatus)) << c.name;
        EXPECT_EQ(error.localizedDescription(), c.message) << c.name;
    }
    expectNoSecretLogged();
}

TEST_F(KestravaManagerComments, FormThatNeverAnswersTimesOutAsAFailure)
{
    // Cuts the network's time limit to a quarter of a second, far below the 20 seconds postAndWait
    // allows, so the timeout is what ends the wait.
    testing_support::NetworkTimeOut quick(0.25);
    Reply stall;
    stall.stall = true;
    server().reply("/wp-comments-post.php", stall);
    logInByHand();
    auto outcome = postAndWait();
    ASSERT_EQ(outcome.errors.size(), 1u);
    // A failure of the request keeps its own network error; it is not wrapped as a refusal by the
    // site.
    EXPECT_TRUE(net::hasCode(outcome.errors[0], net::ErrorCode::TimedOut)) << outcome.errors[0].description();
}

TEST_F(KestravaManagerComments, PostThatCannotReachTheSiteGetsTheRequestError)
{
    logInByHand();
    // Stopped only after the root URL was configured, so the address is valid but nobody listens
    // there.
    server().stop();
    auto outcome = postAndWait();
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_TRUE(net::hasCode(outcome.errors[0], net::ErrorCode::ConnectionFailure))
        << outcome.errors[0].description();
    EXPECT_TRUE(logs().contains("comment post failed"));
    expectNoSecretLogged();
}

TEST_F(KestravaManagerComments, PostTooManyRedirectsGetsTheRequestError)
{
    server().redirectChain("/hop", 6, "/post/1234/");
    // The form does redirect away from itself, yet the chain is too long to reach the post's page,
    // so the request ends in an error and the comment does not count as sent.
    server().reply("/wp-comments-post.php", Reply::redirect("/hop/1"));
    logInByHand();
    auto outcome = postAndWait();
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_TRUE(net::hasCode(outcome.errors[0], net::ErrorCode::TooManyRedirects))
        << outcome.errors[0].description();
}

// The comments screen shows its sending state after the call returns, so even an answer
// known at once comes on a later turn.
TEST_F(KestravaManagerComments, WithoutARootURLTheErrorBlockRunsOnALaterTurn)
{
    // A missing root, text that is no URL and a path without a host all give no form to post to.
    for (Value root : { Value(), Value("not a url"), Value("/relative/path") }) {
        setConfiguration({ "Wordpress", "RootURL" }, root);
        logInByHand();
        Outcome outcome;
        // The answer is still true, because the login is there and the error block will report;
        // false is the answer to a logged-out post.
        EXPECT_TRUE(post(outcome)) << root.description();
        // Checked before the main loop runs again: a block called inside postComment would already
        // have been counted.
        EXPECT_EQ(outcome.reports(), 0) << root.description();
        foundation::RunLoop::main().runPending();
        ASSERT_EQ(outcome.errors.size(), 1u) << root.description();
        EXPECT_EQ(outcome.errors[0].domain(), KRCommentPostErrorDomain);
        EXPECT_EQ(outcome.errors[0].code(), int(KRCommentPostErrorCode::NoCommentForm));
    }
    // None of the three roots may fall back to the server configured by the fixture.
    EXPECT_TRUE(server().requests().empty());
}

} // namespace
