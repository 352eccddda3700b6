/*
 * Posts a series of comments to one CommentForm and checks status, redirect and page for each. The
 * form remembers what it accepted, so the cases build on each other and their order matters. Time
 * is passed in with each post, which lets the test cover the waiting rules without sleeping.
 */
#include "tools/demo-site/PostCatalog.h"
#include "tools/demo-site/SocialEndpoints.h"

#include "tests/support/TemporaryFolder.h"
#include "tests/tools/demo-site/DemoSiteFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

using demosite::CommentForm;
using demosite::FormFields;

// The demo's comment form answers as a WordPress site does: a redirect to the post for a
// comment it takes, its own page with the message for one it refuses.
TEST(CommentForm, AnswersLikeAWordPressForm)
{
    testing_support::TemporaryFolder data;
    demosite_testing::writeFixtureData(data.path());
    std::string error;
    auto catalog = demosite::PostCatalog::load(data.path(), demosite_testing::fixtureStart(), error);
    // Stops the test here, since the catalog is dereferenced next.
    ASSERT_TRUE(catalog) << error;
    CommentForm form(*catalog);
    const auto start = std::chrono::steady_clock::time_point() + std::chrono::hours(1);

    struct Case {
        const char* name;
        const char* body;
        // Counted from the common start, not from the case before, so the values may go down from
        // one row to the next.
        int secondsLater;
        int status;
        const char* found; // in the Location of a redirect, else in the page
    };
    // The duplicate comes 20 seconds after the accepted comment, later than the 16 that suffice
    // further down, so its refusal is due to the repeated text and not to haste. Six refusals lie
    // between "taken" and "later", yet the latter is comment 2: refused comments use up no number.
    // The last row repeats text and time under another author and is accepted.
    const Case cases[] = {
        { "taken", "comment_post_ID=2&author=Ada&email=ada%40example.com&comment=Bello", 0, 302,
            "http://127.0.0.1:9/?p=2#comment-1" },
        { "unknown post", "comment_post_ID=999&author=Ada&email=ada%40example.com&comment=Bello", 1, 200, "does not exist" },
        { "missing author", "comment_post_ID=2&author=&email=ada%40example.com&comment=Bello", 1, 200,
            "Please fill the required fields." },
        { "bad address", "comment_post_ID=2&author=Ada&email=ada&comment=Bello", 1, 200, "valid email address" },
        { "empty comment", "comment_post_ID=2&author=Ada&email=ada%40example.com&comment=%20", 1, 200,
            "Please type your comment text." },
        { "duplicate", "comment_post_ID=2&author=Ada&email=ada%40example.com&comment=Bello", 20, 409, "Duplicate comment" },
        { "too soon", "comment_post_ID=2&author=Ada&email=ada%40example.com&comment=Ancora", 5, 429, "too quickly" },
        { "later", "comment_post_ID=2&author=Ada&email=ada%40example.com&comment=Ancora", 16, 302, "#comment-2" },
        { "someone else at once", "comment_post_ID=2&author=Bo&email=bo%40example.com&comment=Ancora", 16, 302,
            "#comment-3" },
    };
    for (const auto& c : cases) {
        auto answer = form.post(FormFields::parse(c.body), "http://127.0.0.1:9", start + std::chrono::seconds(c.secondsLater));
        EXPECT_EQ(answer.status, c.status) << c.name;
        // An answer carries either a location or a page, and the other one must stay empty.
        if (c.status == 302) {
            EXPECT_NE(answer.location.find(c.found), std::string::npos) << c.name << ": " << answer.location;
            EXPECT_TRUE(answer.page.empty()) << c.name;
        } else {
            EXPECT_TRUE(answer.location.empty()) << c.name;
            EXPECT_NE(answer.page.find("<div class=\"wp-die-message\">"), std::string::npos) << c.name;
            EXPECT_NE(answer.page.find(c.found), std::string::npos) << c.name << ": " << answer.page;
        }
    }
}

} // namespace
