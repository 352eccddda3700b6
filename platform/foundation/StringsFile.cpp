/*
 * Turns the bytes of a strings file into a Dictionary of string values in two stages. The bytes
 * are first brought to UTF-8 according to their byte-order mark, then a parser with a single
 * forward cursor reads key, "=", value and ";" until the text ends. Each successful parsing step
 * leaves the cursor just past what it consumed. A failure at any step ends the whole parse, so no
 * half-filled table gets out.
 */
#include "platform/foundation/StringsFile.h"

#include <string>

namespace foundation {

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

void appendUTF8(std::string& out, char32_t code)
{
    // Lone surrogates and values past U+10FFFF have no UTF-8 form; U+FFFD goes out in their place,
    // so callers may pass any value.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = ReplacementCharacter;
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // U+20AC takes this branch: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C give the bytes E2 82 AC.
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Expects a pair that was already checked: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600.
char32_t combineSurrogates(char32_t high, char32_t low)
{
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Strings files are often saved as UTF-16 with a byte-order mark; the parser reads UTF-8.
std::optional<std::string> utf16ToUTF8(std::string_view bytes, bool bigEndian)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    auto unitAt = [&](size_t i) {
        // Through uint8_t, since a negative char would set the high bits of the combined unit.
        auto first = uint8_t(bytes[i]);
        auto second = uint8_t(bytes[i + 1]);
        return char32_t(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); i += 2) {
        char32_t unit = unitAt(i);
        // i + 3 is the last byte of the following unit, so a pair is read only when it is
        // complete. The extra step of 2 then passes its low half.
        if (isHighSurrogate(unit) && i + 3 < bytes.size() && isLowSurrogate(unitAt(i + 2))) {
            appendUTF8(out, combineSurrogates(unit, unitAt(i + 2)));
            i += 2;
        } else {
            appendUTF8(out, unit);
        }
    }
    return out;
}

std::optional<std::string> decodedText(std::string_view bytes)
{
    auto startsWith = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    if (startsWith("\xFF\xFE"))
        return utf16ToUTF8(bytes.substr(2), false);
    if (startsWith("\xFE\xFF"))
        return utf16ToUTF8(bytes.substr(2), true);
    if (startsWith("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return std::string(bytes);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class StringsParser {
public:
    explicit StringsParser(std::string_view text) : _text(text) {}

    std::optional<Dictionary> parse()
    {
        Dictionary table;
        for (;;) {
            if (!skipSpaceAndComments())
                return std::nullopt;
            if (atEnd())
                return table;
            auto key = quotedString();
            if (!key || !expect('='))
                return std::nullopt;
            if (!skipSpaceAndComments())
                return std::nullopt;
            auto value = quotedString();
            if (!value || !expect(';'))
                return std::nullopt;
            table.set(std::move(*key), Value(std::move(*value)));
        }
    }

private:
    bool atEnd() const { return _at >= _text.size(); }
    // Past the end this gives '\0', which matches nothing the parser looks for, so callers need no
    // bounds check of their own.
    char peek(size_t ahead = 0) const { return _at + ahead < _text.size() ? _text[_at + ahead] : '\0'; }

    // False for a comment that never ends.
    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            char c = peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++_at;
            } else if (c == '/' && peek(1) == '*') {
                size_t end = _text.find("*/", _at + 2);
                if (end == std::string_view::npos)
                    return false;
                _at = end + 2;
            } else if (c == '/' && peek(1) == '/') {
                size_t end = _text.find('\n', _at + 2);
                // A line comment may also end with the text, without a newline.
                _at = end == std::string_view::npos ? _text.size() : end + 1;
            } else {
                // A lone "/" stops here too; the caller then fails on it, as it is neither a quote
                // nor the wanted character.
                return true;
            }
        }
        return true;
    }

    bool expect(char wanted)
    {
        if (!skipSpaceAndComments() || peek() != wanted)
            return false;
        ++_at;
        return true;
    }

    // Up to four hexadecimal digits after \U; nothing when there is none.
    std::optional<char32_t> utf16Unit()
    {
        char32_t unit = 0;
        int digits = 0;
        // Stops at the first character that is no hexadecimal digit, so "\U41" before a closing
        // quote gives 0x41.
        while (digits < 4 && !atEnd() && hexDigit(peek()) >= 0) {
            unit = unit * 16 + char32_t(hexDigit(peek()));
            ++_at;
            ++digits;
        }
        if (digits == 0)
            return std::nullopt;
        return unit;
    }

    bool unicodeEscape(std::string& out)
    {
        auto unit = utf16Unit();
        if (!unit)
            return false;
        if (isHighSurrogate(*unit) && peek() == '\\' && (peek(1) == 'U' || peek(1) == 'u')) {
            size_t resume = _at;
            _at += 2;
            auto low = utf16Unit();
            if (low && isLowSurrogate(*low)) {
                appendUTF8(out, combineSurrogates(*unit, *low));
                return true;
            }
            // The second escape is no low half: the cursor goes back so that it is read on its
            // own, and the high half alone becomes U+FFFD.
            _at = resume;
        }
        appendUTF8(out, *unit);
        return true;
    }

    // Needs the cursor on the opening quote and leaves it past the closing one. Line breaks
    // between the quotes are kept as text.
    std::optional<std::string> quotedString()
    {
        if (peek() != '"')
            return std::nullopt;
        ++_at;
        std::string out;
        while (!atEnd()) {
            char c = _text[_at++];
            if (c == '"')
                return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (atEnd())
                return std::nullopt;
            char escaped = _text[_at++];
            switch (escaped) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            case 'U':
            case 'u':
                if (!unicodeEscape(out))
                    return std::nullopt;
                break;
            // \" \' \\ and any other escaped character stand for themselves.
            default: out += escaped; break;
            }
        }
        return std::nullopt;
    }

    std::string_view _text;
    size_t _at = 0;
};

} // namespace

std::optional<Dictionary> parseStringsFile(std::string_view text)
{
    auto decoded = decodedText(text);
    if (!decoded)
        return std::nullopt;
    // The parser only views the decoded text, which lives until this call returns.
    return StringsParser(*decoded).parse();
}

} // namespace foundation
