/*
 * Walks the text from one "&" to the next, copying what lies between and asking `referenceAt`
 * whether a reference starts there. The numeric and the named reader both return a code point with
 * the length of the reference in the source, so the loop can jump past it without knowing its
 * kind. When they return nothing, the "&" is copied as plain text and the scan goes on right after
 * it. Decoded characters go to the output, which is not scanned again.
 */
#include "platform/foundation/HTMLCharacterReferences.h"

#include <libxml/HTMLparser.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <optional>

namespace foundation {

namespace {

// The longest entity name of HTML 4 ("thetasym") has eight letters.
constexpr size_t kLongestEntityName = 8;
constexpr uint32_t kLastCodePoint = 0x10FFFF;

struct Reference {
    uint32_t codePoint;
    size_t length; // from "&" to ";", both included
};

// What browsers make of the numbers that Windows-1252 uses for printable characters.
uint32_t windows1252(uint32_t codePoint)
{
    // Indexed by code point minus 0x80: 146 (0x92) gives index 18, which is 0x2019. The five
    // numbers without a printable character hold themselves, so 0x81 stays 0x81.
    static constexpr std::array<uint32_t, 32> kTable = { 0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026,
        0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D, 0x017D, 0x8F, 0x90, 0x2018, 0x2019,
        0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E,
        0x0178 };
    return codePoint >= 0x80 && codePoint <= 0x9F ? kTable[codePoint - 0x80] : codePoint;
}

bool isCharacter(uint32_t codePoint)
{
    return codePoint != 0 && codePoint <= kLastCodePoint && (codePoint < 0xD800 || codePoint > 0xDFFF);
}

int digitValue(char c, bool hexadecimal)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hexadecimal && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hexadecimal && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// `text` starts after "&#".
std::optional<Reference> numericReference(std::string_view text)
{
    bool hexadecimal = !text.empty() && (text[0] == 'x' || text[0] == 'X');
    size_t i = hexadecimal ? 1 : 0;
    size_t firstDigit = i;
    uint32_t value = 0;
    for (int digit; i < text.size() && (digit = digitValue(text[i], hexadecimal)) >= 0; ++i) {
        value = value * (hexadecimal ? 16 : 10) + uint32_t(digit);
        // Checked after each digit, so the value is at most 0x10FFFF before the next
        // multiplication and cannot overflow 32 bits, however many digits follow.
        if (value > kLastCodePoint)
            return std::nullopt;
    }
    if (i == firstDigit || i == text.size() || text[i] != ';' || !isCharacter(value))
        return std::nullopt;
    // `i` counts from after "&#", so 3 adds the "&", the "#" and the ";": "&#8217;" stops at i = 4
    // and has length 7.
    return Reference { windows1252(value), i + 3 };
}

// `text` starts after "&".
std::optional<Reference> namedReference(std::string_view text)
{
    size_t end = text.find(';');
    if (end == std::string_view::npos || end == 0 || end > kLongestEntityName)
        return std::nullopt;
    // The lookup takes a null-terminated string, which a view into the text is not.
    std::string name(text.substr(0, end));
    const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.c_str()));
    if (!entity)
        return std::nullopt;
    return Reference { entity->value, end + 2 };
}

std::optional<Reference> referenceAt(std::string_view text)
{
    if (text.size() > 1 && text[1] == '#')
        return numericReference(text.substr(2));
    // `text` must start with "&". When that is its only character, this passes an empty view, in
    // which no ";" is found.
    return namedReference(text.substr(1));
}

void appendUTF8(std::string& out, uint32_t codePoint)
{
    uint8_t bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    // The macro checks neither the code point nor the room in the buffer; `isCharacter` has
    // already refused surrogates and numbers that are too large for numeric references.
    U8_APPEND_UNSAFE(bytes, length, codePoint);
    out.append(reinterpret_cast<const char*>(bytes), size_t(length));
}

} // namespace

std::string decodeHTMLCharacterReferences(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t ampersand = text.find('&', i);
        if (ampersand == std::string_view::npos) {
            decoded.append(text.substr(i));
            break;
        }
        decoded.append(text.substr(i, ampersand - i));
        if (auto reference = referenceAt(text.substr(ampersand))) {
            appendUTF8(decoded, reference->codePoint);
            i = ampersand + reference->length;
        } else {
            decoded += '&';
            i = ampersand + 1;
        }
    }
    return decoded;
}

} // namespace foundation
