/*
 * Pins down the User-Agent text, first by calling userAgentString with made-up bundle information,
 * then by reading the header that real requests bring to the test server. The second part relies
 * on the bundle and device that the NetworkTest fixture installs.
 */
#include "platform/net/HTTPRequest.h"
#include "platform/net/UserAgent.h"
#include "tests/platform/net/NetworkTestFixture.h"

#include <gtest/gtest.h>

using foundation::Dictionary;
using foundation::Value;
using net::UserAgent;
using net_testing::NetworkTest;
using testing_support::Reply;

namespace {

TEST(UserAgent, FollowsThePatternWithTheBundleNameAndVersions)
{
    foundation::DeviceProfile phone = foundation::DeviceProfile::iphone();
    phone.model = "iPhone";
    phone.systemName = "iPhone OS";
    phone.systemVersion = "6.1";

    struct Case {
        Value info;
        std::optional<std::string> expected;
    };
    // In order: the display name wins over the bundle name, and equal versions are written once;
    // differing ones give "1.2 rv:45"; a lone version of either kind stands by itself, whether
    // text or a number; without a usable name there is no string at all, even when a version is
    // present.
    const Case cases[] = {
        {Dictionary {{"CFBundleDisplayName", "News"}, {"CFBundleName", "Other"}, {"CFBundleShortVersionString", "1.2"},
             {"CFBundleVersion", "1.2"}},
            "News 1.2 (iPhone; iPhone OS 6.1; en_GB)"},
        {Dictionary {{"CFBundleName", "News"}, {"CFBundleShortVersionString", "1.2"}, {"CFBundleVersion", "45"}},
            "News 1.2 rv:45 (iPhone; iPhone OS 6.1; en_GB)"},
        {Dictionary {{"CFBundleName", "News"}, {"CFBundleVersion", "45"}}, "News 45 (iPhone; iPhone OS 6.1; en_GB)"},
        {Dictionary {{"CFBundleName", "News"}, {"CFBundleVersion", 45}}, "News 45 (iPhone; iPhone OS 6.1; en_GB)"},
        {Dictionary {{"CFBundleName", "News"}, {"CFBundleShortVersionString", "1.2"}},
            "News 1.2 (iPhone; iPhone OS 6.1; en_GB)"},
        {Dictionary {{"CFBundleShortVersionString", "1.2"}}, std::nullopt},
        {Dictionary {{"CFBundleDisplayName", 7}, {"CFBundleName", Value()}}, std::nullopt},
        {Value(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserAgent::userAgentString(c.info, phone, "en_GB"), c.expected) << c.info.description();
}

class UserAgentTest : public NetworkTest {};

TEST_F(UserAgentTest, EveryRequestSendsTheApplicationsUserAgentUnlessItSetsItsOwn)
{
    server().reply("/page", Reply::text("page"));
    // The temporary shared_ptr lives until the end of the full expression, so the request exists
    // throughout run().
    ASSERT_TRUE(run(*net::HTTPRequest::requestWithURL(url("/page"))).response);
    auto own = net::HTTPRequest::requestWithURL(url("/page"));
    own->addRequestHeader("User-Agent", "Probe/1");
    ASSERT_TRUE(run(*own).response);

    const auto requests = server().requestsFor("/page");
    // ASSERT, because the indexing below needs both entries.
    ASSERT_EQ(requests.size(), 2u);
    // The bundle's versions 2.1 and 210 differ, hence the "rv:210".
    EXPECT_EQ(requests[0].header("User-Agent"), "Il Lettore 2.1 rv:210 (iPad; iPhone OS 6.1.3; it_IT)");
    EXPECT_EQ(requests[1].header("User-Agent"), "Probe/1");
}

} // namespace
