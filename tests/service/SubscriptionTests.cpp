/*
 * Follows a subscription from the token's text through the posted form body to the registered
 * flag, in memory and in the defaults file. update() sends the request and the outcome arrives
 * later on the main loop, so tests wait for the flag, the recorded request or a log line.
 * relaunch() then shows what the next run would find. A reply that names this device is in place
 * from the start, and a test may replace it.
 */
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

// The first and last bytes, 3c and 3e, are the codes of "<" and ">", yet they must survive as
// digits when the brackets are left out. Bytes such as 00 and 0a show that leading zeros are kept.
const foundation::Data token32 = {0x3c, 0x5e, 0x00, 0xff, 0x12, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67, 0x89, 0x0a,
    0xbc, 0xde, 0xf0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0x3e};

class SubscriptionTest : public ServiceTest {
protected:
    SubscriptionTest() { server().reply(subscribePath, Reply::text(confirmingReply(guid()))); }

    // Subscribes and runs the main loop until the reply has changed the flag.
    void subscribeUntilRegisteredIs(bool expected)
    {
        // The flag must differ from the expected value beforehand; otherwise the wait ends at
        // once, without any reply having been handled.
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
    // The last group may be short: six bytes give "3c5e00ff 3e20". An empty token and no token at
    // all give the same empty text.
    const Case cases[] = {
        {token32, "3c5e00ff 12abcdef 01234567 890abcde f0112233 44556677 8899aabb ccddee3e"},
        {foundation::Data{0x3c, 0x5e, 0x00, 0xff, 0x3e, 0x20}, "3c5e00ff 3e20"},
        {foundation::Data{0xde, 0xad, 0xbe, 0xef}, "deadbeef"},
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
    // The expected text is already escaped: brackets become %5B and %5D, a space becomes %20, and
    // the plus in the key becomes %2B, since a bare plus in form data reads as a space.
    const std::string device = "device%5Buuid%5D=" + identifiers.applicationIdentifier()
        + "&device%5Bguid%5D=" + identifiers.globalIdentifier()
        + "&device%5Bname%5D=" + foundation::escapeFormValue(foundation::DeviceIdentifiers::deviceName())
        + "&device%5Bosname%5D=iPhone%20OS&device%5Bosversion%5D=6.1.3&device%5Bmodelname%5D=iPhone"
        + "&api_key=PUSH-key%2B1";
    struct Case {
        std::optional<foundation::Data> token;
        std::string body;
    };
    // With a token, its field comes first and the space between the groups is sent as %20; without
    // one, the field is left out altogether.
    const Case cases[] = {
        {std::nullopt, device},
        {foundation::Data{0xde, 0xad, 0xbe, 0xef, 0x3c, 0x01, 0x02, 0x3e}, "device%5Btoken%5D=deadbeef%203c01023e&" + device},
    };

    manager()->setApi_key("PUSH-key+1");
    // The index also picks the request: the server keeps the earlier ones, so the second round
    // waits for the second request on the path.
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
    // Read without waiting, so the file has to be written by the time the flag in memory changes.
    EXPECT_TRUE(storedRegistered());
    EXPECT_TRUE(relaunch()->registered());
}

TEST_F(SubscriptionTest, AbsentOrFalseStoredFlagStartsUnregistered)
{
    EXPECT_FALSE(manager()->registered());
    // A stored false is tested apart from the missing key above; both have to read as
    // unregistered.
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
    // Confirmation needs a string exactly equal to the identifier, at device_guid inside the
    // device object of a top-level object. Several bodies hold the right identifier in the wrong
    // place: inside a list, at the top level or as a bare string. One has it in the right place,
    // but both closing braces are missing, so it does not parse.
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
        // Each round has to start registered, so that the wait for false can end only through this
        // round's reply. The relaunch makes a new manager, which is why the key is set again.
        storeRegistered(true);
        ASSERT_TRUE(relaunch()->registered());
        manager()->setApi_key("key");
        server().reply(subscribePath, Reply::text(c.body, c.status));

        subscribeUntilRegisteredIs(false);
        // The flag is now false in memory and still true in the file, so the next run starts
        // registered again.
        EXPECT_TRUE(storedRegistered()) << c.body;
        EXPECT_TRUE(relaunch()->registered()) << c.body;
    }
}

TEST_F(SubscriptionTest, FailedSubscriptionIsLoggedAndChangesNothing)
{
    storeRegistered(true);
    auto registered = relaunch();
    registered->setApi_key("key");
    // With the server stopped, no reply comes at all. Unlike a reply that fails to confirm, this
    // leaves even the flag in memory as it was.
    server().stop();

    registered->update();
    ASSERT_TRUE(waitForLog("error: "));
    EXPECT_TRUE(registered->registered());
    EXPECT_TRUE(storedRegistered());
}

TEST_F(SubscriptionTest, NothingGoesToAServiceAddressThatIsMissingUnreadableOrInTheClearToAnotherMachine)
{
    manager()->setApi_key("key");
    // The last address begins like the loopback one, but its host name goes on, so comparing only
    // the beginning would take it for this machine. The one before it is plain HTTP to another
    // host.
    for (const char* address : {"", "not an address", "ftp://127.0.0.1/service", "http://192.0.2.1/service",
             "http://127.0.0.1.example.com/service"}) {
        // The manager is not made anew between rounds, so it has to read the address each time it
        // sends.
        foundation::Settings::setOverride("ServiceBaseURL", address);
        // The capture keeps the lines of earlier rounds, so this round's lines start at this
        // index: first the one from update, then the one from sendEvent. Both are expected at
        // once, without running the main loop.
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
