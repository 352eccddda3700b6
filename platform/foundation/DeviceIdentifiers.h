#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace foundation {

// How this device names itself to the maker's service: the text of a hardware address and
// the digests made from it. The address is that of the interface named by the setting
// "NetworkInterface", else that of the first interface in the system's order that is not
// the loopback and has one. A machine without any gets an address made up once and kept
// in the user defaults, so that it keeps its identifiers from run to run and never shares
// them with another such machine. Main thread: the kept address lives in the standard
// user defaults.
class DeviceIdentifiers {
public:
    using HardwareAddress = std::array<uint8_t, 6>;

    struct Interface {
        std::string name;
        bool isLoopback = false;
        HardwareAddress hardwareAddress{};
    };

    // The machine's interfaces that have a six-byte hardware address, in the system's order.
    static std::vector<Interface> machineInterfaces();

    // Chooses among the machine's interfaces.
    DeviceIdentifiers();
    // Chooses among the given interfaces, as if they were the machine's.
    explicit DeviceIdentifiers(const std::vector<Interface>& interfaces);

    // The six bytes as "%02X:%02X:%02X:%02X:%02X:%02X".
    const std::string& hardwareAddressText() const { return _hardwareAddressText; }
    // The MD5 digest of the address text, 32 lower-case hexadecimal digits.
    std::string globalIdentifier() const;
    // The MD5 digest of the address text followed by the main bundle's identifier.
    std::string applicationIdentifier() const;

    // The name the machine was given (its host name), else the device model.
    static std::string deviceName();

    // The user-defaults key of the address made up for a machine without one.
    static constexpr const char* generatedAddressKey = "GeneratedHardwareAddress";

    static std::string addressText(const HardwareAddress& address);
    // The address of a text in the form that addressText writes; nothing for other text.
    static std::optional<HardwareAddress> addressFromText(const std::string& text);

private:
    static std::string keptOrGeneratedAddressText();

    std::string _hardwareAddressText;
};

} // namespace foundation
