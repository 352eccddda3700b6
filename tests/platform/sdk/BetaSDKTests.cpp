/*
 * Checks that the beta SDK starts once, refuses an empty token, keeps tokens out of the log and
 * can have its shared instance replaced.
 */
#include "platform/sdk/BetaSDK.h"

#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

namespace {

bool anyLineContains(const foundation::LogCapture& capture, const std::string& text)
{
    for (const auto& line : capture.lines()) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

TEST(BetaSDK, StartsOnceAndNeverLogsTheTeamToken)
{
    const std::string token = "team-7f3a9c0e51";
    foundation::LogCapture capture;
    sdk::BetaSDK beta;

    beta.start(token);
    EXPECT_TRUE(beta.isStarted());
    EXPECT_TRUE(capture.contains("Beta SDK started"));

    // A different token shows that a repeated start is only logged and that this token stays out
    // of the log too.
    beta.start("another-token-2b8d");
    EXPECT_TRUE(beta.isStarted());
    EXPECT_TRUE(capture.contains("already started"));

    size_t startLines = 0;
    // Compares whole lines, each match adding 1, so the "already started" message is not counted.
    for (const auto& line : capture.lines())
        startLines += line == "Beta SDK started";
    EXPECT_EQ(startLines, 1u);
    EXPECT_FALSE(anyLineContains(capture, token));
    EXPECT_FALSE(anyLineContains(capture, "another-token"));
}

TEST(BetaSDK, AnEmptyTokenLeavesItUnstartedForALaterStart)
{
    sdk::BetaSDK beta;
    beta.start("");
    EXPECT_FALSE(beta.isStarted());
    beta.start("team-token");
    EXPECT_TRUE(beta.isStarted());
}

TEST(BetaSDK, SharedInstanceCanBeReplacedForATest)
{
    // Null makes the next shared() return an unstarted instance. Doing it first guards against
    // state from other tests, and doing it last clears this one's.
    sdk::BetaSDK::setShared(nullptr);
    sdk::BetaSDK::shared().start("team-token");
    EXPECT_TRUE(sdk::BetaSDK::shared().isStarted());
    sdk::BetaSDK::setShared(nullptr);
    EXPECT_FALSE(sdk::BetaSDK::shared().isStarted());
}

} // namespace
