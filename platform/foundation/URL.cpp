/*
 * Splits text into URL components, resolves references against a base, appends path components and
 * recognizes loopback hosts. Parsing first checks every character, then cuts off scheme, fragment,
 * query and authority in that order; what remains is the path. The later steps rely on the first
 * check and test only for delimiters that are wrong in their own part, such as brackets outside a
 * host. Resolution and appending compose new text and parse it again, so that the components of
 * the result agree with its string.
 */
#include "platform/foundation/URL.h"

#include "platform/foundation/URLCharacters.h"

#include <algorithm>
#include <string>
#include <vector>

namespace foundation {

using namespace urlcharacters;

namespace {

constexpr int maximumPort = 65535;

// Every character is one that URL text may hold, and every "%" starts a %XX escape.
bool holdsOnlyURLText(std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = text[i];
        if (c == '%') {
            if (!startsEscape(text, i))
                return false;
            // The loop's own step passes the last character of the escape.
            i += 2;
        } else if (!isURLCharacter(c)) {
            return false;
        }
    }
    return true;
}

// True for empty text, so callers rule that out themselves.
bool consistsOf(std::string_view text, bool (*isMember)(unsigned char))
{
    return std::all_of(text.begin(), text.end(), [isMember](unsigned char c) { return isMember(c); });
}

bool containsAny(std::string_view text, std::string_view characters)
{
    return text.find_first_of(characters) != std::string_view::npos;
}

bool isScheme(std::string_view text)
{
    if (text.empty() || !isAlpha(text.front()))
        return false;
    return std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
    });
}

bool isDecimalOctet(std::string_view text)
{
    // At most three digits also keep std::stoi within its range.
    if (text.empty() || text.size() > 3 || !consistsOf(text, isDigit))
        return false;
    // "0" passes and "01" does not, since some programs read a leading zero as octal.
    if (text.size() > 1 && text.front() == '0')
        return false;
    return std::stoi(std::string(text)) <= 255;
}

bool isIPv4Address(std::string_view text)
{
    for (int octet = 0; octet < 4; ++octet) {
        // The last octet takes all the text left, so a fifth part, as in "1.2.3.4.5", puts a dot
        // into it and fails.
        size_t end = octet < 3 ? text.find('.') : text.size();
        if (end == std::string_view::npos || !isDecimalOctet(text.substr(0, end)))
            return false;
        // After the last octet end + 1 lies past the text; the clamp keeps remove_prefix within
        // it.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return true;
}

// Counts the 16-bit pieces of one side of an IPv6 address; an IPv4 address may end it
// where `ipv4Tail` allows, counting as two. False for a malformed side.
bool countIPv6Pieces(std::string_view text, bool ipv4Tail, int& pieces)
{
    pieces = 0;
    // An empty side is valid next to "::"; without "::" the caller's demand for 8 pieces refuses
    // it.
    if (text.empty())
        return true;
    while (true) {
        size_t end = text.find(':');
        std::string_view piece = text.substr(0, end);
        if (end == std::string_view::npos && ipv4Tail && piece.find('.') != std::string_view::npos) {
            if (!isIPv4Address(piece))
                return false;
            pieces += 2;
            return true;
        }
        // A stray colon at either end shows up here as an empty piece: "1:" gives "1", then "".
        if (piece.empty() || piece.size() > 4 || !consistsOf(piece, isHexDigit))
            return false;
        ++pieces;
        if (end == std::string_view::npos)
            return true;
        text.remove_prefix(end + 1);
    }
}

bool isIPv6Address(std::string_view text)
{
    size_t elision = text.find("::");
    int pieces = 0;
    if (elision == std::string_view::npos)
        return countIPv6Pieces(text, true, pieces) && pieces == 8;
    int after = 0;
    std::string_view tail = text.substr(elision + 2);
    if (tail.find("::") != std::string_view::npos)
        return false;
    // "::" stands for at least one zero piece, which leaves at most 7 written ones: "::1" counts 0
    // + 1. An IPv4 address may only end the whole address, so the left side does not allow it.
    return countIPv6Pieces(text.substr(0, elision), false, pieces) && countIPv6Pieces(tail, true, after)
        && pieces + after <= 7;
}

bool isIPvFuture(std::string_view text)
{
    // Four characters are the shortest form, such as "v1.a": the letter, a hexadecimal version, a
    // dot and an address.
    if (text.size() < 4 || (text[0] != 'v' && text[0] != 'V'))
        return false;
    size_t dot = text.find('.', 1);
    if (dot == std::string_view::npos || dot == 1 || dot + 1 == text.size())
        return false;
    std::string_view version = text.substr(1, dot - 1);
    std::string_view address = text.substr(dot + 1);
    return consistsOf(version, isHexDigit)
        && std::all_of(address.begin(), address.end(), [](unsigned char c) {
               return isUnreserved(c) || isSubDelimiter(c) || c == ':';
           });
}

struct Authority {
    std::string host;
    std::optional<int> port;
};

// authority = [ userinfo "@" ] host [ ":" port ], on text already known to be URL text
// without "/", "?" and "#".
std::optional<Authority> parseAuthority(std::string_view text)
{
    size_t at = text.find('@');
    if (at != std::string_view::npos) {
        // The character check lets brackets through, but they may only enclose an IP literal.
        if (containsAny(text.substr(0, at), "[]"))
            return std::nullopt;
        text.remove_prefix(at + 1);
    }
    Authority authority;
    std::string_view portText;
    if (!text.empty() && text.front() == '[') {
        size_t close = text.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        std::string_view literal = text.substr(1, close - 1);
        if (!isIPv6Address(literal) && !isIPvFuture(literal))
            return std::nullopt;
        authority.host = std::string(literal);
        std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return std::nullopt;
            portText = rest.substr(1);
        }
    } else {
        // The first colon ends the host, so an IPv6 address without brackets fails: "::1" leaves
        // ":1" as the port.
        size_t colon = text.find(':');
        std::string_view host = text.substr(0, colon);
        if (containsAny(host, "[]@"))
            return std::nullopt;
        authority.host = std::string(host);
        if (colon != std::string_view::npos)
            portText = text.substr(colon + 1);
    }
    // A colon with no digits after it is allowed and means no port.
    if (portText.empty())
        return authority;
    // A number beyond any port makes a URL that no connection can use.
    int port = 0;
    for (unsigned char c : portText) {
        if (!isDigit(c))
            return std::nullopt;
        port = port * 10 + (c - '0');
        // Checked after each digit, so port never goes beyond 65535 * 10 + 9 and a long run of
        // digits cannot overflow it.
        if (port > maximumPort)
            return std::nullopt;
    }
    authority.port = port;
    return authority;
}

// remove_dot_segments of RFC 3986, section 5.2.4.
std::string removeDotSegments(std::string_view input)
{
    std::string output;
    auto dropLastSegment = [&output] {
        // With no segment left to drop the output stays empty, so ".." cannot climb above the
        // root.
        size_t slash = output.rfind('/');
        output.erase(slash == std::string::npos ? 0 : slash);
    };
    // Each turn shortens the input. For "/a/b/../c" the output grows to "/a/b", "/../c" becomes
    // "/c" and drops "/b", and "/c" then makes "/a/c".
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../")) {
            input.remove_prefix(3);
            dropLastSegment();
        } else if (input == "/..") {
            input = "/";
            dropLastSegment();
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // The search starts at 1 so that a leading "/" moves together with its segment.
            size_t end = input.find('/', 1);
            output += input.substr(0, end);
            input.remove_prefix(end == std::string_view::npos ? input.size() : end);
        }
    }
    return output;
}

} // namespace

std::optional<URL> URL::URLWithString(std::string_view string)
{
    if (!holdsOnlyURLText(string))
        return std::nullopt;
    URL url;
    url._string = std::string(string);
    std::string_view rest = string;

    // A colon before any "/", "?" or "#" ends the scheme; in a relative reference the
    // first segment may hold none.
    size_t schemeEnd = rest.find_first_of(":/?#");
    // Text that starts with ":" has an empty scheme here and is refused.
    if (schemeEnd != std::string_view::npos && rest[schemeEnd] == ':') {
        if (!isScheme(rest.substr(0, schemeEnd)))
            return std::nullopt;
        url._scheme = std::string(rest.substr(0, schemeEnd));
        rest.remove_prefix(schemeEnd + 1);
    }

    // The fragment is cut before the query because it may itself hold "?", and both go before the
    // authority and path because they may hold "/". In "a#b?c" the fragment is "b?c" and there is
    // no query.
    size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        std::string_view fragment = rest.substr(hash + 1);
        if (containsAny(fragment, "#[]"))
            return std::nullopt;
        url._fragment = std::string(fragment);
        rest = rest.substr(0, hash);
    }
    size_t question = rest.find('?');
    if (question != std::string_view::npos) {
        std::string_view query = rest.substr(question + 1);
        if (containsAny(query, "[]"))
            return std::nullopt;
        url._query = std::string(query);
        rest = rest.substr(0, question);
    }

    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        size_t pathStart = rest.find('/');
        std::string_view authorityText = rest.substr(0, pathStart);
        auto authority = parseAuthority(authorityText);
        if (!authority)
            return std::nullopt;
        // Kept as written, with user info and port, so that resolution can copy it whole; the host
        // and port fields hold only the parsed parts.
        url._authority = std::string(authorityText);
        url._host = std::move(authority->host);
        url._port = authority->port;
        rest.remove_prefix(authorityText.size());
    }
    if (containsAny(rest, "[]"))
        return std::nullopt;
    url._path = std::string(rest);
    return url;
}

std::optional<URL> URL::URLWithString(std::string_view string, const URL& base)
{
    auto reference = URLWithString(string);
    if (!reference)
        return std::nullopt;
    // An absolute reference takes nothing from the base, so only a relative one needs an absolute
    // base.
    if (!reference->isAbsolute() && !base.isAbsolute())
        return std::nullopt;

    // RFC 3986, section 5.2.2.
    std::string scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    if (reference->isAbsolute()) {
        scheme = reference->_scheme;
        authority = reference->_authority;
        path = removeDotSegments(reference->_path);
        query = reference->_query;
    } else {
        scheme = base._scheme;
        if (reference->_authority) {
            authority = reference->_authority;
            path = removeDotSegments(reference->_path);
            query = reference->_query;
        } else {
            authority = base._authority;
            // With an empty path the reference stays on the base's path: "#x" keeps the base's
            // query too, while "?y" replaces it.
            if (reference->_path.empty()) {
                path = base._path;
                query = reference->_query ? reference->_query : base._query;
            } else {
                if (reference->_path.front() == '/') {
                    path = removeDotSegments(reference->_path);
                } else if (base._authority && base._path.empty()) {
                    path = removeDotSegments("/" + reference->_path);
                } else {
                    size_t slash = base._path.rfind('/');
                    // Whatever follows the base's last "/" gives way to the reference: "/a/b" and
                    // "c" make "/a/c".
                    std::string merged = slash == std::string::npos ? "" : base._path.substr(0, slash + 1);
                    path = removeDotSegments(merged + reference->_path);
                }
                query = reference->_query;
            }
        }
    }

    // Section 5.3. Without an authority a path that begins with "//" would read as one.
    std::string text = scheme + ":";
    if (authority)
        text += "//" + *authority;
    else if (path.starts_with("//"))
        text += "/.";
    text += path;
    if (query)
        text += "?" + *query;
    // The base's fragment is not carried over, even when the reference is empty.
    if (reference->_fragment)
        text += "#" + *reference->_fragment;
    return URLWithString(text);
}

URL URL::URLByAppendingPathComponent(std::string_view component) const
{
    // Slashes are trimmed on both sides of the joint and one is put back: "/a/" and "/b" make
    // "/a/b". An empty component leaves a path that ends in "/".
    std::string_view path = _path;
    while (path.ends_with('/'))
        path.remove_suffix(1);
    while (component.starts_with('/'))
        component.remove_prefix(1);

    std::string text;
    if (isAbsolute())
        text += _scheme + ":";
    if (_authority)
        text += "//" + *_authority;
    text += path;
    text += '/';
    // The component is a name, not URL text: everything a path may not hold as itself is
    // escaped, its "/" separate further components.
    for (unsigned char c : component) {
        // "%" is not among the characters kept, so "50%" becomes "50%25" and a component that is
        // already escaped gets escaped again.
        if (isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@' || c == '/')
            text += char(c);
        else
            appendEscape(text, c);
    }
    if (_query)
        text += "?" + *_query;
    if (_fragment)
        text += "#" + *_fragment;
    return URLWithString(text).value_or(*this);
}

bool isLoopbackHost(std::string_view host)
{
    // Takes the host in the form host() gives, without brackets. Only the text is compared; no
    // name is looked up.
    if (host == "localhost" || host == "::1")
        return true;
    std::vector<std::string_view> parts;
    std::string_view rest = host;
    for (size_t dot = rest.find('.'); dot != std::string_view::npos; dot = rest.find('.')) {
        parts.push_back(rest.substr(0, dot));
        rest.remove_prefix(dot + 1);
    }
    // The part after the last dot, or the whole host when it has none; exactly four parts can
    // pass.
    parts.push_back(rest);
    auto isOctet = [](std::string_view part) {
        // The length is tested before the conversion, so std::stoi sees one to three digits and
        // cannot throw.
        return !part.empty() && part.size() <= 3 && part.find_first_not_of("0123456789") == std::string_view::npos
            && std::stoi(std::string(part)) <= 255;
    };
    return parts.size() == 4 && parts[0] == "127" && std::all_of(parts.begin(), parts.end(), isOctet);
}

} // namespace foundation
