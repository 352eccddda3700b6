#pragma once

#include "platform/foundation/Date.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace social {

// One mail as the Outbox keeps it: an RFC 5322 message with a single body part, HTML or
// plain text in UTF-8, sent as base64. Header values that are not plain ASCII (or hold a
// line break) are written as RFC 2047 encoded words, so no value can start a header of its
// own. Pure; any thread.
struct MailMessage {
    std::string from;
    std::vector<std::string> to;
    std::vector<std::string> cc;
    std::vector<std::string> bcc;
    std::string subject;
    std::string body;
    bool isHTML = false;
    foundation::Date date;
    std::string messageID;

    // The message with CRLF line ends; nothing when the sender or a recipient is not a
    // plain address.
    std::optional<std::string> rfc5322Text() const;

    // "name@host": no blanks, controls, brackets, quotes, commas or semicolons, one "@"
    // with text on both sides.
    static bool isPlainAddress(std::string_view address);
    // The value as it may stand in a header.
    static std::string encodedHeaderValue(std::string_view value);
    static std::string base64(std::string_view bytes);
};

} // namespace social
