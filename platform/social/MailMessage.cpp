/*
 * Builds the text of a mail from its fields, with every line ended by CRLF. Addresses go into the
 * headers unchanged, so they are checked first and one bad address stops the whole message. The
 * subject is encoded where needed instead of being refused, and the body is always base64, so its
 * bytes and line lengths need no check.
 */
#include "platform/social/MailMessage.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"

#include <algorithm>

namespace social {

namespace {

constexpr size_t base64LineLength = 76;
// "=?UTF-8?B?" + 60 characters of base64 (45 bytes) + "?=" stays within an encoded word's
// 75 characters.
constexpr size_t bytesPerEncodedWord = 45;

bool isPlainASCIIText(std::string_view value)
{
    return std::all_of(value.begin(), value.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// Where a cut before `limit` keeps UTF-8 sequences whole.
size_t characterBoundary(std::string_view bytes, size_t limit)
{
    if (limit >= bytes.size())
        return bytes.size();
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    // Without a character start before the limit the cut would be 0 and the caller's loop would
    // never advance, so malformed input is cut at the limit.
    return cut == 0 ? limit : cut;
}

// The fixed locale and zone keep the header independent of the device's language and place.
std::string formattedDate(foundation::Date date)
{
    foundation::DateFormatter formatter;
    formatter.setLocale(foundation::Locale::posix());
    formatter.setTimeZone(foundation::TimeZone::utc());
    formatter.setDateFormat("EEE, dd MMM yyyy HH:mm:ss Z");
    return formatter.stringFromDate(date);
}

std::string joined(const std::vector<std::string>& addresses)
{
    std::string text;
    for (const auto& address : addresses)
        text += (text.empty() ? "" : ", ") + address;
    return text;
}

} // namespace

// Only visible ASCII passes, so an address cannot carry a line break into a header. The host needs
// no dot: "a@b" is accepted.
bool MailMessage::isPlainAddress(std::string_view address)
{
    auto at = address.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == address.size() || address.find('@', at + 1) != std::string_view::npos)
        return false;
    return std::all_of(address.begin(), address.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte < 0x7f && std::string_view("<>()[]\\,;:\"").find(c) == std::string_view::npos;
    });
}

std::string MailMessage::base64(std::string_view bytes)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Each started group of three bytes takes four characters: 5 bytes give 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t index = 0; index < bytes.size(); index += 3) {
        // The cast keeps bytes of 0x80 and above from being sign-extended over the rest of the
        // group. Missing bytes count as zero and their characters become "=": "Hi" gives "SGk=".
        uint32_t group = static_cast<unsigned char>(bytes[index]) << 16;
        if (index + 1 < bytes.size())
            group |= static_cast<unsigned char>(bytes[index + 1]) << 8;
        if (index + 2 < bytes.size())
            group |= static_cast<unsigned char>(bytes[index + 2]);
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        text += index + 1 < bytes.size() ? alphabet[(group >> 6) & 63] : '=';
        text += index + 2 < bytes.size() ? alphabet[group & 63] : '=';
    }
    return text;
}

std::string MailMessage::encodedHeaderValue(std::string_view value)
{
    // An empty value returns here unchanged. ASCII text longer than 900 is encoded as well, which
    // breaks it into short lines.
    if (isPlainASCIIText(value) && value.size() <= 900)
        return std::string(value);
    std::string text;
    while (!value.empty()) {
        // Each word must decode by itself, so no character may be split. For 23 two-byte
        // characters the limit of 45 falls inside the last one, and the words get 44 and 2 bytes.
        size_t cut = characterBoundary(value, bytesPerEncodedWord);
        if (!text.empty())
            text += "\r\n ";
        text += "=?UTF-8?B?" + base64(value.substr(0, cut)) + "?=";
        value.remove_prefix(cut);
    }
    return text;
}

std::optional<std::string> MailMessage::rfc5322Text() const
{
    if (!isPlainAddress(from))
        return std::nullopt;
    for (const auto* list : { &to, &cc, &bcc }) {
        if (!std::all_of(list->begin(), list->end(), [](const std::string& address) { return isPlainAddress(address); }))
            return std::nullopt;
    }
    std::string text;
    auto header = [&text](std::string_view name, const std::string& value) {
        text += std::string(name) + ": " + value + "\r\n";
    };
    header("From", from);
    if (!to.empty())
        header("To", joined(to));
    if (!cc.empty())
        header("Cc", joined(cc));
    if (!bcc.empty())
        header("Bcc", joined(bcc));
    header("Subject", encodedHeaderValue(subject));
    header("Date", formattedDate(date));
    // An ID that fails the address check is left out, and the message is still built.
    if (!messageID.empty() && isPlainAddress(messageID))
        header("Message-ID", "<" + messageID + ">");
    header("MIME-Version", "1.0");
    header("Content-Type", isHTML ? "text/html; charset=utf-8" : "text/plain; charset=utf-8");
    header("Content-Transfer-Encoding", "base64");
    // The empty line ends the headers.
    text += "\r\n";
    auto encoded = base64(body);
    // 60 body bytes give 80 characters, written as lines of 76 and 4. An empty body adds no line.
    for (size_t start = 0; start < encoded.size(); start += base64LineLength)
        text += encoded.substr(start, base64LineLength) + "\r\n";
    return text;
}

} // namespace social
