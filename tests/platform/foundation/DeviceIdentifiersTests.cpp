/*
 * Checks how a stable device identifier is derived from a network hardware address. An address is
 * picked from a list of interfaces, guided by the NetworkInterface setting, written as text and
 * then digested. When no interface has a usable address, one is made up and kept in the user
 * defaults, so that later instances give the same text. The bundle, container, defaults and
 * settings are process-wide, so the fixture points them at a temporary folder and clears them
 * afterwards.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DeviceIdentifiers.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

using foundation::DeviceIdentifiers;

namespace {

using Interfaces = std::vector<DeviceIdentifiers::Interface>;

// An all-zero address counts as having none, so an interface carrying it is passed over.
const DeviceIdentifiers::HardwareAddress zeros = {0, 0, 0, 0, 0, 0};
const DeviceIdentifiers::HardwareAddress ethernet = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
const DeviceIdentifiers::HardwareAddress wireless = {0x02, 0x00, 0x5E, 0x10, 0x00, 0x01};

// A bundle with an identifier and a fresh container, so that an address made up for a
// machine without one is kept where the test can look.
class DeviceIdentifiersTest : public ::testing::Test {
protected:
    DeviceIdentifiersTest()
    {
        foundation::files::createDirectories(_folder.path() / "bundle");
        foundation::files::writeAtomically(_folder.path() / "bundle" / "Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>com.example.reader</string></dict></plist>
)");
        // The bundle is set after its Info.plist has been written, and the plist's identifier
        // enters the application digest: changing it there means a new expected value in the
        // digest test.
        foundation::Bundle::setMain(std::make_shared<foundation::Bundle>(_folder.path() / "bundle"));
        useContainer("home");
    }

    // The body runs before _folder is destroyed, so the shared objects are let go while their
    // files still exist.
    ~DeviceIdentifiersTest() override
    {
        foundation::Settings::removeOverrides();
        foundation::UserDefaults::resetStandard();
        foundation::Container::setCurrent(nullptr);
        foundation::Bundle::setMain(nullptr);
    }

    // Resetting the defaults along with the container makes the next standard() read from the new
    // folder instead of keeping values from the old one.
    void useContainer(const std::string& name)
    {
        foundation::UserDefaults::resetStandard();
        foundation::Container::setCurrent(std::make_shared<foundation::Container>(_folder.path() / name));
    }

private:
    testing_support::TemporaryFolder _folder;
};

TEST_F(DeviceIdentifiersTest, DigestsTheUpperCaseAddressTextAloneAndWithTheBundleIdentifier)
{
    DeviceIdentifiers identifiers(Interfaces{{"eth0", false, ethernet}});

    EXPECT_EQ(identifiers.hardwareAddressText(), "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(identifiers.globalIdentifier(), "64ef59ed159b1cfd56057da3b82a7677");
    EXPECT_EQ(identifiers.applicationIdentifier(), "0cb1d6caef733e57abd0e0d12fecf153");
}

TEST_F(DeviceIdentifiersTest, TakesTheNamedInterfaceElseTheFirstWithAHardwareAddressThatIsNotTheLoopback)
{
    struct Case {
        const char* setting;
        Interfaces interfaces;
        const char* expected;
    };
    // A named interface wins only if it has an address: "eth0" beats the earlier wlan0, but "tun0"
    // with zeros falls back to the first usable one. An unknown or empty name falls back too, and
    // the loopback is skipped even when it has an address.
    const std::vector<Case> cases = {
        {nullptr, {{"lo", true, ethernet}, {"wlan0", false, wireless}, {"eth0", false, ethernet}}, "02:00:5E:10:00:01"},
        {nullptr, {{"tun0", false, zeros}, {"eth0", false, ethernet}}, "00:1A:2B:3C:4D:5E"},
        {"eth0", {{"wlan0", false, wireless}, {"eth0", false, ethernet}}, "00:1A:2B:3C:4D:5E"},
        {"en0", {{"wlan0", false, wireless}, {"eth0", false, ethernet}}, "02:00:5E:10:00:01"},
        {"tun0", {{"tun0", false, zeros}, {"eth0", false, ethernet}}, "00:1A:2B:3C:4D:5E"},
        {"", {{"wlan0", false, wireless}}, "02:00:5E:10:00:01"},
    };
    for (const auto& c : cases) {
        // Overrides outlast the loop body, so without this a row could see the previous row's
        // setting.
        foundation::Settings::removeOverrides();
        if (c.setting)
            foundation::Settings::setOverride("NetworkInterface", c.setting);
        EXPECT_EQ(DeviceIdentifiers(c.interfaces).hardwareAddressText(), c.expected)
            << "setting " << (c.setting ? c.setting : "(none)");
    }
}

TEST_F(DeviceIdentifiersTest, MachineWithoutAHardwareAddressKeepsOneMadeUpLocallyAdministeredAddress)
{
    const Interfaces none = {{"lo", true, zeros}};
    const std::string made = DeviceIdentifiers(none).hardwareAddressText();

    auto address = DeviceIdentifiers::addressFromText(made);
    ASSERT_TRUE(address) << made;
    // In the first byte, bit 0 marks multicast and bit 1 a locally administered address. The mask
    // 0x03 must leave 0x02: the first clear, the second set.
    EXPECT_EQ((*address)[0] & 0x03, 0x02) << "locally administered unicast: " << made;
    EXPECT_EQ(DeviceIdentifiers(none).hardwareAddressText(), made);

    // Read back from the file, as on the next run.
    foundation::UserDefaults::resetStandard();
    EXPECT_EQ(foundation::UserDefaults::standard().stringForKey(DeviceIdentifiers::generatedAddressKey), made);
    EXPECT_EQ(DeviceIdentifiers(none).hardwareAddressText(), made);

    // Another such machine does not get the same one.
    useContainer("other-home");
    // With a fresh container there is no kept address to find, so a new one has to be made.
    EXPECT_NE(DeviceIdentifiers(none).hardwareAddressText(), made);
}

TEST_F(DeviceIdentifiersTest, KeptAddressThatIsNotAnAddressIsReplaced)
{
    // Only the exact form the class writes is accepted: lower-case digits, dashes and a trailing
    // colon each make the kept text unusable.
    for (const char* kept : {"", "garbage", "00:1a:2b:3c:4d:5e", "00-1A-2B-3C-4D-5E", "00:1A:2B:3C:4D:5E:"}) {
        foundation::UserDefaults::standard().setObject(kept, DeviceIdentifiers::generatedAddressKey);
        const std::string made = DeviceIdentifiers(Interfaces{}).hardwareAddressText();
        EXPECT_TRUE(DeviceIdentifiers::addressFromText(made)) << "kept " << kept << " gave " << made;
        EXPECT_EQ(foundation::UserDefaults::standard().stringForKey(DeviceIdentifiers::generatedAddressKey), made);
    }
}

TEST_F(DeviceIdentifiersTest, ThisMachineGivesAnAddressTextAndAName)
{
    const DeviceIdentifiers identifiers;
    // The real machine's address isn't known here, so only the form of the results can be checked.
    EXPECT_TRUE(std::regex_match(identifiers.hardwareAddressText(), std::regex("([0-9A-F]{2}:){5}[0-9A-F]{2}")))
        << identifiers.hardwareAddressText();
    EXPECT_TRUE(std::regex_match(identifiers.globalIdentifier(), std::regex("[0-9a-f]{32}")));
    EXPECT_FALSE(DeviceIdentifiers::deviceName().empty());
    // Says that an interface called "lo" must be flagged as loopback, while other names may carry
    // the flag as well.
    for (const auto& interface : DeviceIdentifiers::machineInterfaces())
        EXPECT_TRUE(interface.name != "lo" || interface.isLoopback);
}

} // namespace
