/*
 * Checks the form bodies of app events, the connections that carry them and what the log shows of
 * them. Most tests send through sentBody, which waits for both the recorded request and its logged
 * reply, so that events follow one another in a fixed order. Durations come from the manual clock
 * and can be compared exactly.
 */
#include "platform/foundation/DeviceIdentifiers.h"
#include "tests/service/ServiceTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using service_testing::eventsPath;
using service_testing::ServiceTest;
using service_testing::subscribePath;
using testing_support::Reply;

namespace {

class EventTest : public ServiceTest {
protected:
    EventTest()
    {
        // Gives every event a reply to log, which sentBody relies on to finish; a test may script
        // another.
        server().reply(eventsPath, Reply::text(R"({"status":"recorded"})"));
        manager()->setApi_key("key");
    }

    // Sends through the block and waits for the one request it makes and its reply.
    std::string sentBody(const std::function<void(SVManager&)>& send)
    {
        // The number of requests so far is the zero-based index of the next one. The same number
        // serves for the log: with 2 earlier events answered, the wait ends at the third
        // "response: " line. An earlier event whose reply was not logged would make it time out.
        const size_t index = server().requestCount(eventsPath);
        send(*manager());
        auto received = waitForRequest(eventsPath, index);
        EXPECT_TRUE(waitFor([&] { return countOfLogs("response: ") > index; }));
        return received.body;
    }

    // Counts matching lines, not occurrences: a line that holds the fragment twice adds one.
    size_t countOfLogs(std::string_view fragment) const
    {
        size_t count = 0;
        for (const auto& line : logs().lines())
            count += line.find(fragment) != std::string::npos;
        return count;
    }

    // The type is inserted as it is, so it has to be a name that needs no escaping.
    std::string fields(const std::string& type) const { return "api_key=key&guid=" + guid() + "&type=" + type; }
};

TEST_F(EventTest, AppOpenSendsExactlyTheKeyTheGuidAndTheTypeAndLogsTheReply)
{
    EXPECT_EQ(sentBody([](SVManager& manager) { manager.sendEvent("app_open"); }), fields("app_open"));
    EXPECT_TRUE(logs().contains(R"(response: {"status":"recorded"})"));
}

TEST_F(EventTest, AppCloseSendsTheSecondsSinceTheLastOpenAndZeroWithoutOne)
{
    auto close = [](SVManager& manager) { manager.sendEvent("app_close"); };
    EXPECT_EQ(sentBody(close), fields("app_close") + "&numberValue=0");

    // From this open the closes report 12.25 and then 12.25 + 5 = 17.25; the next open starts
    // again from zero, which gives 0.5.
    sentBody([](SVManager& manager) { manager.sendEvent("app_open"); });
    advance(12.25);
    EXPECT_EQ(sentBody(close), fields("app_close") + "&numberValue=12.25");
    // The open date stays: a second close measures from it again.
    advance(5);
    EXPECT_EQ(sentBody(close), fields("app_close") + "&numberValue=17.25");

    sentBody([](SVManager& manager) { manager.sendEvent("app_open"); });
    advance(0.5);
    EXPECT_EQ(sentBody(close), fields("app_close") + "&numberValue=0.5");
}

TEST_F(EventTest, EventSendsValueNumberAndDataOnlyWhenGivenAndInThatOrder)
{
    struct Case {
        foundation::Value value;
        foundation::Value number;
        foundation::Value data;
        std::string extra;
    };
    // An empty string is sent as "&value=", while a null value leaves its field out. Spaces become
    // %20 and an ampersand %26, so data cannot start a new field. The array is sent as the text
    // (1, "two"), escaped.
    const std::vector<Case> cases = {
        {"all articles", 3, "list & more", "&value=all%20articles&numberValue=3&data=list%20%26%20more"},
        {{}, 2.5, {}, "&numberValue=2.5"},
        {"", {}, {}, "&value="},
        {{}, {}, foundation::Array{1, "two"}, "&data=%281%2C%20%22two%22%29"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sentBody([&](SVManager& manager) { manager.sendEventWithKey("search", c.value, c.number, c.data); }),
            fields("search") + c.extra);
    }
}

TEST_F(EventTest, EachEventOpensAFreshConnection)
{
    sentBody([](SVManager& manager) { manager.sendEvent("app_open"); });
    sentBody([](SVManager& manager) { manager.sendEvent("app_close"); });
    const auto received = server().requestsFor(eventsPath);
    ASSERT_EQ(received.size(), 2u);
    // The first reply has arrived before the second event starts, so a kept connection could have
    // been reused and would show the same remote port.
    EXPECT_NE(received[0].remotePort, received[1].remotePort);
}

// What should send nothing comes first; the event after it is the only request that may
// reach the server.
TEST_F(EventTest, NothingIsSentWithoutAnApiKeyNorForOtherEventNames)
{
    // Clears the key the fixture has set; update is tried along with the events.
    manager()->setApi_key("");
    manager()->update();
    manager()->sendEvent("app_open");
    manager()->sendEventWithKey("search", "text", {}, {});
    EXPECT_TRUE(logs().contains("no API key"));

    manager()->setApi_key("key");
    // Names are matched exactly, so "App_Open" is refused like an unknown one.
    manager()->sendEvent("app_pause");
    manager()->sendEvent("App_Open");
    EXPECT_EQ(sentBody([](SVManager& manager) { manager.sendEvent("app_close"); }), fields("app_close") + "&numberValue=0");
    // Counts all paths, so a subscription sent by update would show too.
    EXPECT_EQ(server().requests().size(), 1u);
}

// The service may echo what it was sent; the key and the token still never reach the log.
TEST_F(EventTest, KeyAndTokenNeverReachTheLog)
{
    const std::string key = "s3cret-Key";
    manager()->setApi_key(key);
    // The token's text contains "deadbeef"; searching for that fragment also catches a token that
    // is only partly hidden.
    manager()->setTokenData(foundation::Data{0xde, 0xad, 0xbe, 0xef, 0x01, 0x02, 0x03, 0x04});
    const std::string token = manager()->tokenFromData();
    const std::string echo = R"({"api_key":")" + key + R"(","token":")" + token + R"("})";
    server().reply(eventsPath, Reply::text(echo));
    server().reply(subscribePath, Reply::text(echo, 422));

    manager()->update();
    waitForRequest(subscribePath);
    sentBody([](SVManager& manager) { manager.sendEvent("app_open"); });
    // With replies covered, the same calls now fail, so the error messages are checked for the key
    // and token as well.
    server().stop();
    manager()->sendEvent("app_close");
    manager()->update();
    ASSERT_TRUE(waitFor([&] { return countOfLogs("error: ") >= 2; }));

    EXPECT_TRUE(logs().contains("response: {\"api_key\":\"<hidden>\",\"token\":\"<hidden>\"}"));
    for (const auto& line : logs().lines()) {
        EXPECT_EQ(line.find(key), std::string::npos) << line;
        EXPECT_EQ(line.find("deadbeef"), std::string::npos) << line;
    }
}

} // namespace
