#include "platform/net/ErrorCode.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/Session.h"
#include "tests/platform/net/NetworkTestFixture.h"

#include <gtest/gtest.h>

using net::ErrorCode;
using net::HTTPRequest;
using net_testing::NetworkTest;
using net_testing::Outcome;
using testing_support::Reply;
using testing_support::TestServer;

namespace {

class TLSTest : public NetworkTest {
protected:
    TLSTest()
    {
        _secure.reply("/secret", Reply::text("over TLS"));
        // Reading the system's trust store takes a while on a busy machine; that is not
        // what these tests are about.
        changeSettings([](net::Settings& settings) { settings.timeOutSeconds = 10; });
    }
    // Connections close before the server stops, so it need not wait for them.
    ~TLSTest() override { net::Session::shared().shutdown(); }

    Outcome fetch() { return run(*HTTPRequest::requestWithURL(*foundation::URL::URLWithString(_secure.url("/secret")))); }

    TestServer _secure {TestServer::Transport::TLS};
};

TEST_F(TLSTest, RefusesACertificateThatNoTrustedAuthoritySigned)
{
    const Outcome outcome = fetch();

    ASSERT_TRUE(outcome.hasCode(ErrorCode::TLSFailure)) << (outcome.error ? outcome.error->description() : "completed");
    EXPECT_EQ(_secure.requestCount("/secret"), 0u);
}

TEST_F(TLSTest, AcceptsItWhenTheTrustStoreSettingNamesIt)
{
    changeSettings([&](net::Settings& settings) { settings.trustStoreFile = _secure.certificatePath(); });

    const Outcome outcome = fetch();

    ASSERT_TRUE(outcome.response) << outcome.error->description();
    EXPECT_EQ(outcome.response->body(), "over TLS");
}

} // namespace
