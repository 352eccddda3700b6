/*
 * Splits URL-encoded text into key and value pairs in the order received, and answers lookups by
 * scanning those pairs from the back.
 */
#include "tools/demo-site/FormFields.h"

namespace demosite {
namespace {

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

// A "%" without two hexadecimal digits is kept as it is rather than dropped, so that
// nothing the client sent disappears from the log.
std::string decode(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    // The output is not scanned again, so "a%2Bb+c" becomes "a+b c": the encoded plus stays a
    // plus.
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            decoded += c;
        }
    }
    return decoded;
}

} // namespace

FormFields FormFields::parse(std::string_view text)
{
    FormFields fields;
    while (!text.empty()) {
        size_t end = text.find('&');
        // Splitting comes before decoding, so a "%26" or "%3D" inside a value does not act as a
        // separator.
        std::string_view pair = text.substr(0, end);
        // Without the npos test, npos + 1 would wrap to 0 and the loop would never end.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (pair.empty())
            continue;
        // Only the first "=" splits: "a=b=c" gives "a" and "b=c". A bare "a" gets an empty value.
        size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            fields._entries.emplace_back(decode(pair), std::string());
        else
            fields._entries.emplace_back(decode(pair.substr(0, equals)), decode(pair.substr(equals + 1)));
    }
    return fields;
}

const std::string* FormFields::value(std::string_view key) const
{
    for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
        if (it->first == key)
            return &it->second;
    }
    return nullptr;
}

} // namespace demosite
