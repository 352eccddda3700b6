#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// An absolute or relative URL reference (RFC 3986), parsed strictly: text with characters
// that a URL may not hold, or with a malformed authority, gives no URL.
class URL {
public:
    static std::optional<URL> URLWithString(std::string_view string);
    // The reference resolved against the base (RFC 3986, section 5).
    static std::optional<URL> URLWithString(std::string_view string, const URL& base);

    const std::string& absoluteString() const { return _string; }
    const std::string& scheme() const { return _scheme; }
    // Without the brackets of an IP literal; empty when the URL has no authority.
    const std::string& host() const { return _host; }
    std::optional<int> port() const { return _port; }
    // Path, query and fragment as written, percent escapes kept.
    const std::string& path() const { return _path; }
    std::optional<std::string> query() const { return _query; }
    std::optional<std::string> fragment() const { return _fragment; }
    bool isAbsolute() const { return !_scheme.empty(); }

    // The path with exactly one "/" between it and the component, whether or not the path
    // ends in "/"; query and fragment are kept.
    URL URLByAppendingPathComponent(std::string_view component) const;

    bool operator==(const URL& other) const { return _string == other._string; }

private:
    URL() = default;
    std::string _string;
    std::string _scheme;
    // Present, maybe empty, when the text has "//" after the scheme: resolution keeps it apart
    // from a URL that has none.
    std::optional<std::string> _authority;
    std::string _host;
    std::optional<int> _port;
    std::string _path;
    std::optional<std::string> _query;
    std::optional<std::string> _fragment;
};

// The escaping of form fields and query values: UTF-8 bytes as %XX for everything a URL
// may not hold and for : / ? # [ ] @ ! $ blank & ' ( ) * + , ; = " < > % { } | \ ^ ~ `.
std::string escapeFormValue(std::string_view text);
// One path segment: like escapeFormValue, and "." and ".." escaped whole.
std::string escapePathSegment(std::string_view text);
// Escapes what a URL may not contain and keeps valid %XX triplets as they are.
std::string addingPercentEscapes(std::string_view text);
// %XX decoded; nothing for a malformed escape or bytes that are not UTF-8.
std::optional<std::string> percentDecode(std::string_view text);
// Whether the host is a loopback address itself ("localhost", "::1", 127.x.y.z): a name
// that merely starts like one ("127.0.0.1.example.com") may lead to any machine.
bool isLoopbackHost(std::string_view host);
// &, <, >, " and ' as entities, for text composed into HTML anywhere, attributes included.
std::string escapeHTML(std::string_view text);
// &, < and > as entities, for the text of an element (quotes show as they are).
std::string escapeHTMLText(std::string_view text);

} // namespace foundation
