// The escaping functions declared in URL.h.
#include "platform/foundation/URL.h"

#include "platform/foundation/URLCharacters.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace foundation {

using namespace urlcharacters;

std::string escapeFormValue(std::string_view text)
{
    // Only letters, digits, "-", "." and "_" stay; every other byte, the tilde included, is
    // escaped, so that no value can change where a field or a query part ends.
    std::string escaped;
    escaped.reserve(text.size());
    for (unsigned char c : text) {
        if (isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_')
            escaped += char(c);
        else
            appendEscape(escaped, c);
    }
    return escaped;
}

std::string escapePathSegment(std::string_view text)
{
    // A segment of dots alone would read as "this folder" or "the folder above" and change
    // the path; escaped, it stays one segment of that name.
    if (text == ".")
        return "%2E";
    if (text == "..")
        return "%2E%2E";
    return escapeFormValue(text);
}

std::string addingPercentEscapes(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = text[i];
        if (c == '%' ? startsEscape(text, i) : isURLCharacter(c))
            escaped += char(c);
        else
            appendEscape(escaped, c);
    }
    return escaped;
}

std::optional<std::string> percentDecode(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        if (!startsEscape(text, i))
            return std::nullopt;
        decoded += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
        i += 2;
    }
    // Overlong forms, surrogates and code points beyond U+10FFFF are not UTF-8 either.
    if (decoded.size() > size_t(INT32_MAX))
        return std::nullopt;
    auto bytes = reinterpret_cast<const uint8_t*>(decoded.data());
    int32_t length = int32_t(decoded.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            return std::nullopt;
    }
    return decoded;
}

namespace {

std::string escapedForHTML(std::string_view text, bool quotes)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += quotes ? "&quot;" : "\"";
            break;
        case '\'':
            escaped += quotes ? "&#39;" : "'";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

std::string escapeHTML(std::string_view text)
{
    return escapedForHTML(text, true);
}

std::string escapeHTMLText(std::string_view text)
{
    return escapedForHTML(text, false);
}

} // namespace foundation
