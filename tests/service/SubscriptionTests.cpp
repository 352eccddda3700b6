#include "platform/foundation/DeviceIdentifiers.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URL.h"
#include "tests/service/ServiceTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using service_testing::ServiceTest;
using service_testing::subscribePath;
using testing_support::Reply;

namespace {

foundation::Data bytes(size_t count)
{
    foundation::Data data;
    for (size_t index = 0; index < count; ++index)
        data.push_back(uint8_t(index * 0x11 + 0x0a));
    return data;
}

class SubscriptionTest : public ServiceTest {
protected:
    SubscriptionTest() { server().reply(subscribePath, Reply::text(confirmingReply(guid()))); }

    // Subscribes and runs the main loop until the reply has changed the flag.
    void subscribeUntilRegisteredIs(bool expected)
    {
        manager()->update();
        EXPECT_TRUE(waitFor([&] { return manager()->registered() == expected; }));
    }
};

TEST_F(SubscriptionTest, TokenTextIsLowerCaseHexInGroupsOfFourBytesWithoutBrackets)
{
    struct Case {
        std::optional<foundation::Data> token;
        const char* text;
    };
    const Case cases[] = {
        {bytes(32), "0a1b2c3d 4e5f6071 8293a4b5 c6d7e8f9 0a1b2c3d 4e5f6071 8293a4b5 c6d7e8f9"},
        {bytes(6), "0a1b2c3d 4e5f"},
        {bytes(4), "0a1b2c3d"},
        {foundation::Data(), ""},
        {std::nullopt, ""},
    };
    for (const auto& c : cases) {
        manager()->setTokenData(c.token);
        EXPECT_EQ(manager()->tokenFromData(), c.text);
    }
}

TEST_F(SubscriptionTest, SendsTheDeviceFieldsInOrderWithTheTokenOnlyWhenThereIsOne)
{
    const foundation::DeviceIdentifiers identifiers;
    const std::string device = "device%5Buuid%5D=" + identifiers.applicationIdentifier()
        + "&device%5Bguid%5D=" + identifiers.globalIdentifier()
        + "&device%5Bname%5D=" + foundation::escapeFormValue(foundation::DeviceIdentifiers::deviceName())
        + "&device%5Bosname%5D=iPhone%20OS&device%5Bosversion%5D=6.1.3&device%5Bmodelname%5D=iPhone"
        + "&api_key=PUSH-key%2B1";
    struct Case {
        std::optional<foundation::Data> token;
        std::string body;
    };
    const Case cases[] = {
        {std::nullopt, device},
        {bytes(8), "device%5Btoken%5D=0a1b2c3d%204e5f6071&" + device},
    };

    manager()->setApi_key("PUSH-key+1");
    for (size_t index = 0; index < std::size(cases); ++index) {
        manager()->setTokenData(cases[index].token);
        manager()->update();
        const auto received = waitForRequest(subscribePath, index);
        EXPECT_EQ(received.method, "POST");
        EXPECT_EQ(received.body, cases[index].body);
    }
}

TEST_F(SubscriptionTest, ConfirmingReplyRegistersAtOnceAndTheNextRunReadsItBack)
{
    manager()->setApi_key("key");
    ASSERT_FALSE(manager()->registered());

    subscribeUntilRegisteredIs(true);
    EXPECT_TRUE(storedRegistered());
    EXPECT_TRUE(relaunch()->registered());
}

TEST_F(SubscriptionTest, AbsentOrFalseStoredFlagStartsUnregistered)
{
    EXPECT_FALSE(manager()->registered());
    storeRegistered(false);
    EXPECT_FALSE(relaunch()->registered());
    storeRegistered(true);
    EXPECT_TRUE(relaunch()->registered());
}

// Only the reply that names this very device confirms; every other one ends the
// registration of this run without touching what the next run finds.
TEST_F(SubscriptionTest, RepliesThatDoNotNameThisDeviceUnregisterTheRunAndKeepTheStoredFlag)
{
    std::string upperCase = guid();
    for (auto& c : upperCase)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        std::string body;
        int status = 200;
    };
    const std::vector<Case> cases = {
        {confirmingReply(upperCase)},
        {confirmingReply("0123456789abcdef0123456789abcdef")},
        {confirmingReply(guid() + " ")},
        {"[" + confirmingReply(guid()) + "]"},
        {R"({"device":42})"},
        {R"({"device":[{"device_guid":")" + guid() + R"("}]})"},
        {R"({"device":{"device_guid":42}})"},
        {R"({"device":{"device_guid":null}})"},
        {R"({"device":{"device_guid":[")" + guid() + R"("]}})"},
        {R"({"status":"subscribed"})"},
        {R"({"device_guid":")" + guid() + R"("})"},
        {"\"" + guid() + "\""},
        {R"({"device":{"device_guid":")" + guid() + R"(")"},
        {""},
        {"\xff\xfe not json"},
        {"<html><body>Internal error</body></html>", 500},
    };
    for (const auto& c : cases) {
        storeRegistered(true);
        ASSERT_TRUE(relaunch()->registered());
        manager()->setApi_key("key");
        server().reply(subscribePath, Reply::text(c.body, c.status));

        subscribeUntilRegisteredIs(false);
        EXPECT_TRUE(storedRegistered()) << c.body;
        EXPECT_TRUE(relaunch()->registered()) << c.body;
    }
}

TEST_F(SubscriptionTest, FailedSubscriptionIsLoggedAndChangesNothing)
{
    storeRegistered(true);
    auto registered = relaunch();
    registered->setApi_key("key");
    server().stop();

    registered->update();
    ASSERT_TRUE(waitForLog("error: "));
    EXPECT_TRUE(registered->registered());
    EXPECT_TRUE(storedRegistered());
}

TEST_F(SubscriptionTest, NothingGoesToAServiceAddressThatIsMissingUnreadableOrInTheClearToAnotherMachine)
{
    manager()->setApi_key("key");
    for (const char* address : {"", "not an address", "ftp://127.0.0.1/service", "http://192.0.2.1/service"}) {
        foundation::Settings::setOverride("ServiceBaseURL", address);
        const size_t before = logs().lines().size();
        manager()->update();
        manager()->sendEvent("app_open");
        const auto lines = logs().lines();
        ASSERT_EQ(lines.size(), before + 2) << address;
        EXPECT_TRUE(lines[before].starts_with("error: the service address")) << lines[before];
        EXPECT_TRUE(lines[before + 1].starts_with("error: the service address")) << lines[before + 1];
    }
    EXPECT_EQ(server().requests().size(), 0u);
}

} // namespace
