/*
 * Turns bytes into hexadecimal text for two uses: MD5 digests and random UUIDs. Both go through
 * hex(), which writes two digits per byte, high half first.
 */
#include "platform/foundation/Digest.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <random>

namespace foundation {

namespace {

std::string hex(const unsigned char* bytes, size_t count, HexCase hexCase)
{
    const char* digits = hexCase == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string result;
    result.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // For 0x4F the high half gives 4 and the low half gives F.
        result += digits[bytes[i] >> 4];
        result += digits[bytes[i] & 0x0f];
    }
    return result;
}

} // namespace

std::string md5Hex(std::string_view bytes, HexCase hexCase)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A digest that cannot be computed gives an empty string, not an exception.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1)
        return {};
    return hex(digest, length, hexCase);
}

std::string makeUUID()
{
    std::array<unsigned char, 16> bytes {};
    if (RAND_bytes(bytes.data(), int(bytes.size())) != 1) {
        // The system's generator stands in when OpenSSL's cannot seed itself.
        std::random_device device;
        for (auto& byte : bytes)
            byte = static_cast<unsigned char>(device());
    }
    // Version 4 (random), RFC 4122 variant.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    // Keeps the low six bits and sets the top two to 10: 0xFF becomes 0xBF.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    // The 32 digits are cut into groups of 8, 4, 4, 4 and 12, which makes 36 characters with the
    // hyphens.
    std::string digits = hex(bytes.data(), bytes.size(), HexCase::Upper);
    return digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-"
        + digits.substr(16, 4) + "-" + digits.substr(20);
}

} // namespace foundation
