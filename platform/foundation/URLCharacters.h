#pragma once

#include <string>
#include <string_view>

// The character classes and escapes of URL text (RFC 3986, section 2), shared by the
// parser and the escaping functions of URL.h.
namespace foundation::urlcharacters {

constexpr bool isAlpha(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool isHexDigit(unsigned char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

constexpr bool isUnreserved(unsigned char c)
{
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

constexpr bool isSubDelimiter(unsigned char c)
{
    switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')':
    case '*': case '+': case ',': case ';': case '=':
        return true;
    default:
        return false;
    }
}

constexpr bool isGeneralDelimiter(unsigned char c)
{
    switch (c) {
    case ':': case '/': case '?': case '#': case '[': case ']': case '@':
        return true;
    default:
        return false;
    }
}

// Every character that URL text may hold as itself; "%" only as the start of an escape.
constexpr bool isURLCharacter(unsigned char c)
{
    return isUnreserved(c) || isSubDelimiter(c) || isGeneralDelimiter(c);
}

// The "%" at `index` begins a %XX escape.
constexpr bool startsEscape(std::string_view text, size_t index)
{
    return index + 2 < text.size() && isHexDigit(text[index + 1]) && isHexDigit(text[index + 2]);
}

inline void appendEscape(std::string& text, unsigned char c)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    text += '%';
    text += hexDigits[c >> 4];
    text += hexDigits[c & 0xF];
}

constexpr int hexValue(unsigned char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return c - 'a' + 10;
}

} // namespace foundation::urlcharacters
