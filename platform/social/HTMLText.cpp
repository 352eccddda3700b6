/*
 * Turns an HTML fragment into plain text in one pass from left to right, without building a tree.
 * The main loop looks at one character at a time and hands tags, character references and blanks
 * to small helpers that append to the same output string. The helpers for blanks and line ends
 * decide by the last character already written, so runs collapse without any separate state.
 */
#include "platform/social/HTMLText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

namespace social {

namespace {

// A code that is no character (zero, a surrogate or anything above 0x10FFFF) becomes U+FFFD. The
// size of the code picks one to four bytes: 233 is below 0x800 and gives 0xC3 0xA9.
void appendUTF8(std::string& text, uint32_t code)
{
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x80) {
        text += char(code);
    } else if (code < 0x800) {
        text += char(0xC0 | (code >> 6));
        text += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += char(0xE0 | (code >> 12));
        text += char(0x80 | ((code >> 6) & 0x3F));
        text += char(0x80 | (code & 0x3F));
    } else {
        text += char(0xF0 | (code >> 18));
        text += char(0x80 | ((code >> 12) & 0x3F));
        text += char(0x80 | ((code >> 6) & 0x3F));
        text += char(0x80 | (code & 0x3F));
    }
}

// A reference at the start of `rest` ("&amp;", "&#233;", "&#xE9;"): appended, and its
// length returned; 0 when it is not one.
size_t appendReference(std::string& text, std::string_view rest)
{
    auto end = rest.find(';');
    // The name between the ampersand and the semicolon has at most nine characters, so an
    // ampersand in prose is not paired with a semicolon far behind it.
    if (end == std::string_view::npos || end > 10)
        return 0;
    auto name = rest.substr(1, end - 1);
    static constexpr std::pair<std::string_view, std::string_view> named[] = {
        { "amp", "&" }, { "lt", "<" }, { "gt", ">" }, { "quot", "\"" }, { "apos", "'" }, { "nbsp", " " },
    };
    for (const auto& [entity, replacement] : named) {
        if (name == entity) {
            text += replacement;
            return end + 1;
        }
    }
    if (name.size() < 2 || name[0] != '#')
        return 0;
    bool hex = name[1] == 'x' || name[1] == 'X';
    auto digits = name.substr(hex ? 2 : 1);
    uint32_t code = 0;
    auto [last, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    // The whole of the digits must be read: "&#12a;" stops at the "a" and is left as ordinary
    // text.
    if (error != std::errc() || last != digits.data() + digits.size() || digits.empty())
        return 0;
    appendUTF8(text, code);
    return end + 1;
}

// The slash of a closing tag is skipped and the name stops at the first character that is not a
// letter or digit: "/P class=x" gives "p", "br/" gives "br", and "!--" gives an empty name, which
// matches no tag.
std::string lowerTagName(std::string_view tag)
{
    size_t start = tag.starts_with('/') ? 1 : 0;
    size_t end = start;
    while (end < tag.size() && std::isalnum(static_cast<unsigned char>(tag[end])))
        ++end;
    std::string name(tag.substr(start, end - start));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

bool endsLine(const std::string& name)
{
    static constexpr std::string_view blocks[] = { "br", "p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "li", "tr" };
    return std::find(std::begin(blocks), std::end(blocks), name) != std::end(blocks);
}

void appendBlank(std::string& text)
{
    if (!text.empty() && text.back() != ' ' && text.back() != '\n')
        text += ' ';
}

// Trailing spaces go first, so no line ends in a blank. Nothing is added at the start or after
// another line end, so "</p><p>" makes one break.
void appendLineEnd(std::string& text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (!text.empty() && text.back() != '\n')
        text += '\n';
}

} // namespace

std::string textOfHTML(std::string_view html)
{
    std::string text;
    size_t index = 0;
    while (index < html.size()) {
        char c = html[index];
        if (c == '<') {
            auto close = html.find('>', index);
            // A tag that is never closed drops the rest of the fragment.
            if (close == std::string_view::npos)
                break;
            auto name = lowerTagName(html.substr(index + 1, close - index - 1));
            if (name == "img") {
                appendBlank(text);
                text += "[image]";
            } else if (endsLine(name)) {
                appendLineEnd(text);
            }
            index = close + 1;
        } else if (c == '&') {
            size_t length = appendReference(text, html.substr(index));
            if (length == 0)
                text += '&';
            // When no reference was found, only the ampersand is consumed and what follows is read
            // as usual.
            index += std::max<size_t>(length, 1);
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            appendBlank(text);
            ++index;
        } else {
            text += c;
            ++index;
        }
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    return text;
}

} // namespace social
