/*
 * Checks which cookies travel with requests and which outlive the session, by looking at the
 * Cookie header the local test server recorded. The fixture prepares a login reply that sets two
 * cookies and a plain page to fetch afterwards. The tests follow one pattern: fill the store
 * through a reply or a file, then fetch the page and read what was sent.
 */
#include "platform/foundation/Container.h"
#include "platform/foundation/Files.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/Session.h"
#include "tests/platform/net/NetworkTestFixture.h"

#include <gtest/gtest.h>

#include <string>

using net::HTTPRequest;
using net_testing::NetworkTest;
using testing_support::RecordedRequest;
using testing_support::Reply;

namespace {

class CookieTest : public NetworkTest {
protected:
    CookieTest()
    {
        // One cookie with a Max-Age, which makes it lasting, and one without, which makes it a
        // session cookie. The reopening test relies on this difference.
        Reply login = Reply::text("welcome");
        login.headers = {
            {"Set-Cookie", "visitor=42; Max-Age=3600; Path=/"},
            {"Set-Cookie", "session=abc; Path=/"},
        };
        server().reply("/login", login);
        server().reply("/page", Reply::text("page"));
    }

    RecordedRequest fetchPage()
    {
        EXPECT_TRUE(run(*HTTPRequest::requestWithURL(url("/page"))).response);
        // Takes the latest request, since a test may fetch the page several times.
        return server().requestsFor("/page").back();
    }
};

TEST_F(CookieTest, CookieSetByOneReplyGoesWithTheNextRequest)
{
    // Fetched before the login to show that the store starts out empty, so the cookies seen later
    // come from the reply.
    EXPECT_FALSE(fetchPage().hasHeader("Cookie"));
    ASSERT_TRUE(run(*HTTPRequest::requestWithURL(url("/login"))).response);

    const std::string cookies = fetchPage().header("Cookie");
    EXPECT_NE(cookies.find("visitor=42"), std::string::npos) << cookies;
    EXPECT_NE(cookies.find("session=abc"), std::string::npos) << cookies;
}

TEST_F(CookieTest, ARequestThatHandlesNoCookiesNeitherSendsNorKeepsThem)
{
    ASSERT_TRUE(run(*HTTPRequest::requestWithURL(url("/login"))).response);
    auto plain = HTTPRequest::requestWithURL(url("/page"));
    // First half: cookies already in the store are not sent.
    plain->setShouldHandleCookies(false);
    ASSERT_TRUE(run(*plain).response);
    EXPECT_FALSE(server().requestsFor("/page").back().hasHeader("Cookie"));

    // Handles go back to a pool: the next request that handles cookies still has the store.
    EXPECT_NE(fetchPage().header("Cookie").find("visitor=42"), std::string::npos);

    Reply other = Reply::text("other");
    other.headers = {{"Set-Cookie", "other=1; Max-Age=3600; Path=/"}};
    server().reply("/other", other);
    auto refused = HTTPRequest::requestWithURL(url("/other"));
    // Second half: a cookie set by the reply is not kept either, which a later fetch that does
    // handle cookies shows.
    refused->setShouldHandleCookies(false);
    ASSERT_TRUE(run(*refused).response);
    EXPECT_EQ(fetchPage().header("Cookie").find("other=1"), std::string::npos);
}

// Lasting cookies survive the store being closed and opened again (as between two runs);
// session cookies end with it, as on phones.
TEST_F(CookieTest, LastingCookiesAreStillThereAfterTheStoreIsReopened)
{
    ASSERT_TRUE(run(*HTTPRequest::requestWithURL(url("/login"))).response);
    const auto file = foundation::Container::current().library() / "Cookies" / "Cookies.txt";
    ASSERT_TRUE(foundation::files::exists(file));
    const auto permissions = std::filesystem::status(file).permissions();
    // Cookies can stand for a login, so other accounts in the group must not be able to read the
    // file.
    EXPECT_EQ(permissions & std::filesystem::perms::group_read, std::filesystem::perms::none);

    net::Session::shared().shutdown();

    // Compared as a whole and not searched, so a session cookie that came back would fail the
    // test.
    EXPECT_EQ(fetchPage().header("Cookie"), "visitor=42");
}

TEST_F(CookieTest, DamagedCookieFileLosesOnlyWhatCannotBeRead)
{
    const auto file = foundation::Container::current().library() / "Cookies" / "Cookies.txt";
    foundation::files::createDirectories(file.parent_path());
    // Written before the first request, so the store meets the damage when it loads. A valid line
    // has seven tab-separated fields, ending in expiry, name and value; the line of six tabs has
    // seven too, all empty. Only the "kept" line is usable, and the damage around it must not cost
    // it.
    foundation::files::writeAtomically(file,
        "# Netscape HTTP Cookie File\n"
        "garbage line without tabs\n"
        "\t\t\t\t\t\t\n"
        "127.0.0.1\tFALSE\t/\tFALSE\t4102444800\tkept\tyes\n"
        "\x01\x02\xff\n");

    EXPECT_EQ(fetchPage().header("Cookie"), "kept=yes");
}

} // namespace
