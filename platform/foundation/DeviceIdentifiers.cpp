/*
 * Reduces the machine's network interfaces to one address text and hashes that text into
 * identifiers. The constructor makes the choice once: chosenAddress filters the list, and only
 * when it finds nothing does the kept or newly generated address take over. After that the stored
 * text does not change, and both digests are computed from it on each call. Any change to its
 * spelling, even to the case of a digit, therefore changes every identifier.
 */
#include "platform/foundation/DeviceIdentifiers.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

#include <fmt/format.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <random>

namespace foundation {

namespace {

// Tunnels and some virtual interfaces report an address of zeros: it names no hardware,
// and every such machine would share it.
bool isUsable(const DeviceIdentifiers::HardwareAddress& address)
{
    return std::any_of(address.begin(), address.end(), [](uint8_t byte) { return byte != 0; });
}

// The setting is a preference, not a demand: a named interface that is missing or has an address
// of zeros is logged, and the search goes on.
std::optional<DeviceIdentifiers::HardwareAddress> chosenAddress(const std::vector<DeviceIdentifiers::Interface>& interfaces)
{
    if (auto wanted = Settings::stringForKey("NetworkInterface"); wanted && !wanted->empty()) {
        for (const auto& interface : interfaces) {
            // The loopback is not ruled out here, as it is in the loop below; a named interface
            // only has to have an address that is not all zeros.
            if (interface.name == *wanted && isUsable(interface.hardwareAddress))
                return interface.hardwareAddress;
        }
        log("Network interface {} has no hardware address; using another one", *wanted);
    }
    for (const auto& interface : interfaces) {
        if (!interface.isLoopback && isUsable(interface.hardwareAddress))
            return interface.hardwareAddress;
    }
    return std::nullopt;
}

DeviceIdentifiers::HardwareAddress randomLocalAddress()
{
    std::random_device source;
    // The distribution draws ints because the standard does not allow it a character type such as
    // uint8_t; each draw fits a byte.
    std::uniform_int_distribution<int> byte(0, 255);
    DeviceIdentifiers::HardwareAddress address;
    for (auto& part : address)
        part = uint8_t(byte(source));
    // A locally administered unicast address: it can never be one that a maker assigned.
    address[0] = uint8_t((address[0] | 0x02) & ~0x01);
    // A first byte of 0xFF has become 0xFE and one of 0x00 has become 0x02, so the result is never
    // all zeros.
    return address;
}

} // namespace

std::vector<DeviceIdentifiers::Interface> DeviceIdentifiers::machineInterfaces()
{
    std::vector<Interface> result;
    ifaddrs* list = nullptr;
    // A failed listing looks like a machine without interfaces, which leads the constructor to the
    // kept address.
    if (getifaddrs(&list) != 0)
        return result;
    // The list has one entry per address, so an interface can appear several times; only its
    // AF_PACKET entry carries the hardware address. An entry may also have no address at all,
    // hence the null test before the family is read.
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || !entry->ifa_name)
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_halen != 6)
            continue;
        Interface interface;
        interface.name = entry->ifa_name;
        interface.isLoopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        std::copy_n(link->sll_addr, 6, interface.hardwareAddress.begin());
        result.push_back(std::move(interface));
    }
    // The names and bytes were copied into the result, so nothing points into the list any more.
    freeifaddrs(list);
    return result;
}

DeviceIdentifiers::DeviceIdentifiers() : DeviceIdentifiers(machineInterfaces()) {}

DeviceIdentifiers::DeviceIdentifiers(const std::vector<Interface>& interfaces)
{
    if (auto address = chosenAddress(interfaces))
        _hardwareAddressText = addressText(*address);
    else
        _hardwareAddressText = keptOrGeneratedAddressText();
}

std::string DeviceIdentifiers::globalIdentifier() const
{
    return md5Hex(_hardwareAddressText, HexCase::Lower);
}

std::string DeviceIdentifiers::applicationIdentifier() const
{
    // The address text is always 17 characters long, so the two parts need no separator to stay
    // distinct.
    return md5Hex(_hardwareAddressText + Bundle::main().bundleIdentifier(), HexCase::Lower);
}

std::string DeviceIdentifiers::deviceName()
{
    // The zeroed last byte is never offered to gethostname, so a name cut to fit still ends in a
    // null.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) == 0 && name[0] != '\0')
        return name;
    return DeviceProfile::current().model;
}

std::string DeviceIdentifiers::addressText(const HardwareAddress& address)
{
    return fmt::format("{:02X}:{:02X}:{:02X}:{:02X}:{:02X}:{:02X}",
        address[0], address[1], address[2], address[3], address[4], address[5]);
}

std::optional<DeviceIdentifiers::HardwareAddress> DeviceIdentifiers::addressFromText(const std::string& text)
{
    // Six pairs of digits and five colons make 17 characters.
    if (text.size() != 17)
        return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        // Lower-case digits are refused because kept text is hashed as it stands and must be
        // spelled as addressText would write it.
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    HardwareAddress address;
    for (size_t index = 0; index < address.size(); ++index) {
        // Byte 2, for example, has its digits at 6 and 7 and the colon before it at 5.
        const size_t at = index * 3;
        if (index > 0 && text[at - 1] != ':')
            return std::nullopt;
        const int high = digit(text[at]);
        const int low = digit(text[at + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        address[index] = uint8_t(high * 16 + low);
    }
    return address;
}

// Written at once: an address that was handed out and then lost would give the device
// new identifiers on the next run.
std::string DeviceIdentifiers::keptOrGeneratedAddressText()
{
    auto& defaults = UserDefaults::standard();
    // Kept text that does not parse counts as absent and is overwritten below.
    if (auto kept = defaults.stringForKey(generatedAddressKey); kept && addressFromText(*kept))
        return *kept;
    std::string text = addressText(randomLocalAddress());
    defaults.setObject(text, generatedAddressKey);
    defaults.synchronize();
    return text;
}

} // namespace foundation
