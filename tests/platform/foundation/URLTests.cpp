/*
 * Checks URLs as text that is validated, split, resolved and extended, and the escaping helpers
 * that prepare text for them. Most tests walk a table of inputs and expected strings, with the
 * input printed on failure. Parsing yields an optional, so refusal is tested apart from content.
 * Resolution and appending go through two small helpers that turn a missing URL into a marker
 * string. The escaping tests also feed their output back into the parser or the decoder, to show
 * that the functions agree.
 */
#include "platform/foundation/URL.h"

#include <gtest/gtest.h>

#include <string>

using foundation::URL;

namespace {

// Resolves a reference and gives the result as text. The two markers keep a bad base apart from a
// reference that yields no URL, and neither can be mistaken for an expected address.
std::string resolved(std::string_view reference, std::string_view base)
{
    auto baseURL = URL::URLWithString(base);
    if (!baseURL)
        return "(invalid base)";
    auto url = URL::URLWithString(reference, *baseURL);
    return url ? url->absoluteString() : "(none)";
}

// Appends to a parsed base and gives the text. The component goes in raw, since the escaping is
// part of what is checked.
std::string appended(std::string_view base, std::string_view component)
{
    auto url = URL::URLWithString(base);
    return url ? url->URLByAppendingPathComponent(component).absoluteString() : "(invalid base)";
}

} // namespace

TEST(URLParsing, SplitsValidURLsIntoTheirParts)
{
    struct Case {
        const char* text;
        // Empty for a relative reference such as "../g;x=1"; the scheme is a plain string, not an
        // optional.
        const char* scheme;
        const char* host;
        std::optional<int> port;
        const char* path;
        // Optional so that an empty query differs from none: "?#" has an empty query and an empty
        // fragment, while "" has neither.
        std::optional<std::string> query;
        std::optional<std::string> fragment;
    };
    // Parsing keeps the text as given: Example.COM keeps its capitals and %20 stays escaped in the
    // path. A bracketed address loses its brackets in host(). User and password belong to neither
    // host nor path. In "#s/./x?y" the question mark comes after the # and so stays in the
    // fragment.
    const Case cases[] = {
        {"http://example.com", "http", "example.com", {}, "", {}, {}},
        {"https://user:pw@Example.COM:8080/a/b%20c?x=1&y=2#top", "https", "Example.COM", 8080, "/a/b%20c", "x=1&y=2", "top"},
        {"http://example.com:/", "http", "example.com", {}, "/", {}, {}},
        {"http://192.168.0.1:80/wp-content/", "http", "192.168.0.1", 80, "/wp-content/", {}, {}},
        {"http://example.com:000065535", "http", "example.com", 65535, "", {}, {}},
        {"http://[::1]:8080/", "http", "::1", 8080, "/", {}, {}},
        {"ldap://[2001:db8::7]/c=GB?objectClass?one", "ldap", "2001:db8::7", {}, "/c=GB", "objectClass?one", {}},
        {"http://[::ffff:192.0.2.128]/", "http", "::ffff:192.0.2.128", {}, "/", {}, {}},
        {"http://[1:2:3:4:5:6:7:8]/", "http", "1:2:3:4:5:6:7:8", {}, "/", {}, {}},
        {"http://[v7.fe80::a+en1]/", "http", "v7.fe80::a+en1", {}, "/", {}, {}},
        {"file:///etc/hosts", "file", "", {}, "/etc/hosts", {}, {}},
        {"mailto:John.Doe@example.com", "mailto", "", {}, "John.Doe@example.com", {}, {}},
        {"urn:example:animal:ferret:nose", "urn", "", {}, "example:animal:ferret:nose", {}, {}},
        {"fb-messenger+x.1://share?link=a%2Fb", "fb-messenger+x.1", "share", {}, "", "link=a%2Fb", {}},
        {"/relative/path?q", "", "", {}, "/relative/path", "q", {}},
        {"../g;x=1", "", "", {}, "../g;x=1", {}, {}},
        {"g:h", "g", "", {}, "h", {}, {}},
        {"", "", "", {}, "", {}, {}},
        {"?#", "", "", {}, "", "", ""},
        {"#s/./x?y", "", "", {}, "", {}, "s/./x?y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = URL::URLWithString(c.text);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->absoluteString(), c.text);
        EXPECT_EQ(url->scheme(), c.scheme);
        // A URL counts as absolute exactly when it has a scheme, so the expectation is derived
        // from that column.
        EXPECT_EQ(url->isAbsolute(), *c.scheme != '\0');
        EXPECT_EQ(url->host(), c.host);
        EXPECT_EQ(url->port(), c.port);
        EXPECT_EQ(url->path(), c.path);
        EXPECT_EQ(url->query(), c.query);
        EXPECT_EQ(url->fragment(), c.fragment);
    }
}

TEST(URLParsing, GivesNoURLForInvalidText)
{
    // Strings rather than C strings, because one row ends in a zero byte: 19 visible characters
    // plus the zero make the length 20. "my_page:1" fails both ways: an underscore cannot stand in
    // a scheme, and a relative path may not have a colon in its first segment. The bracketed rows
    // break the IPv6 rules one at a time: too many or too few groups, two "::", five hex digits,
    // an octet of 256 or with a leading zero, and an IPv4 part that is not last.
    const std::string texts[] = {
        "http://exa mple.com/",
        "http://example.com/a b",
        "http://example.com/caff\xc3\xa8",
        "http://example.com/\t",
        std::string("http://example.com/\0", 20),
        "http://example.com/%",
        "http://example.com/%2",
        "http://example.com/%zz",
        "http://example.com/a\"b",
        "http://example.com/<b>",
        "http://example.com/{x}",
        "http://example.com/a|b",
        "http://example.com/a\\b",
        "http://example.com/a^b",
        "http://example.com/a`b",
        "http://example.com/a[b]",
        "http://example.com/?a[]=1",
        "http://example.com/#a#b",
        "1http://example.com/",
        "a_b://example.com/",
        ":no-scheme",
        "my_page:1",
        "http://example.com:80a/",
        "http://example.com:65536/",
        "http://example.com:99999999999999999999/",
        "http://a@b@example.com/",
        "http://ex[ample.com/",
        "http://[::1/",
        "http://[::1]x/",
        "http://[example.com]/",
        "http://[1:2:3:4:5:6:7:8:9]/",
        "http://[1:2:3:4:5:6:7]/",
        "http://[1::2::3]/",
        "http://[:::1]/",
        "http://[12345::]/",
        "http://[::1.2.3.256]/",
        "http://[::01.2.3.4]/",
        "http://[1.2.3.4::]/",
        "http://[v.x]/",
    };
    for (const auto& text : texts)
        EXPECT_FALSE(URL::URLWithString(text)) << text;
}

TEST(URLParsing, EqualsByString)
{
    EXPECT_EQ(URL::URLWithString("http://example.com/a"), URL::URLWithString("http://example.com/a"));
    // Equality does not normalise: a host that differs only in case makes another URL, although
    // both name the same host.
    EXPECT_NE(URL::URLWithString("http://example.com/a"), URL::URLWithString("http://Example.com/a"));
    EXPECT_NE(URL::URLWithString("http://example.com/a"), URL::URLWithString("http://example.com/a/"));
}

// The examples of RFC 3986, section 5.4.
TEST(URLResolution, ResolvesReferencesAgainstABase)
{
    // The base has a query and a last segment with a parameter, so that the rows show which parts
    // a reference replaces.
    const char* base = "http://a/b/c/d;p?q";
    struct Case {
        const char* reference;
        const char* expected;
    };
    const Case cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},
        {"HTTP://A/./b/../c", "HTTP://A/c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolved(c.reference, base), c.expected) << c.reference;
}

TEST(URLResolution, ResolvesAgainstBasesWithoutPathAndGivesNothingWithoutAbsoluteBase)
{
    // The base has a host but an empty path, so a slash has to be put between the host and the
    // reference.
    EXPECT_EQ(resolved("wp-content/uploads/a.jpg", "http://example.com"), "http://example.com/wp-content/uploads/a.jpg");
    EXPECT_EQ(resolved("g", "http://example.com/page#top"), "http://example.com/g");
    // Merging gives "/..//g", which reduces to "//g". Without a host in the URL that would read as
    // the host g, so "/." is put in front to keep it a path.
    EXPECT_EQ(resolved("..//g", "a:/b"), "a:/.//g");
    EXPECT_EQ(resolved("g", "/relative/base"), "(none)");
    // An absolute reference needs nothing from the base, so a relative base does no harm here,
    // unlike in the case above.
    EXPECT_EQ(resolved("http://example.com/g", "/relative/base"), "http://example.com/g");
    EXPECT_EQ(resolved("a b", "http://example.com/"), "(none)");

    // A reference that starts with "//" brings its own host, port, path and query and takes just
    // the scheme from the base.
    auto url = URL::URLWithString("//g:81/x?y", *URL::URLWithString("https://a/b"));
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->host(), "g");
    EXPECT_EQ(url->port(), 81);
    EXPECT_EQ(url->path(), "/x");
    EXPECT_EQ(url->query(), "y");
}

// The site's plugins folder and its scripts: one "/" between base path and component.
TEST(URLAppending, PutsExactlyOneSlashBeforeTheComponent)
{
    struct Case {
        const char* base;
        const char* component;
        const char* expected;
    };
    // The component goes into the path, ahead of a query or fragment that the base already has. It
    // is taken as plain text: "?", "#" and "%" are escaped, so a component that was escaped
    // beforehand would be escaped twice. Characters a path may hold, such as ";", "=", ":" and
    // "@", stay.
    const Case cases[] = {
        {"http://example.com", "/wp-content/plugins", "http://example.com/wp-content/plugins"},
        {"http://example.com/", "/wp-content/plugins", "http://example.com/wp-content/plugins"},
        {"http://example.com/blog", "wp-content/plugins", "http://example.com/blog/wp-content/plugins"},
        {"http://example.com/wp-content/plugins", "sarvento-mobile-app-plugin/posts.php",
            "http://example.com/wp-content/plugins/sarvento-mobile-app-plugin/posts.php"},
        {"http://example.com/wp-content/plugins/", "sarvento-mobile-app-plugin/posts.php",
            "http://example.com/wp-content/plugins/sarvento-mobile-app-plugin/posts.php"},
        {"http://example.com/blog/?lang=it#top", "posts.php", "http://example.com/blog/posts.php?lang=it#top"},
        {"http://example.com?lang=it", "posts.php", "http://example.com/posts.php?lang=it"},
        {"http://user@[::1]:8080", "x", "http://user@[::1]:8080/x"},
        {"http://example.com/a", "b c?d#e%f", "http://example.com/a/b%20c%3Fd%23e%25f"},
        {"http://example.com/a", "caff\xc3\xa8;v=1:@!", "http://example.com/a/caff%C3%A8;v=1:@!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(appended(c.base, c.component), c.expected) << c.base << " + " << c.component;

    // The returned URL must also report the new parts, not just the right full string.
    auto url = URL::URLWithString("http://example.com/blog/?lang=it")->URLByAppendingPathComponent("posts.php");
    EXPECT_EQ(url.path(), "/blog/posts.php");
    EXPECT_EQ(url.query(), "lang=it");
}

// Every character of the form encoding's set, byte for byte, in upper-case hex.
TEST(URLEscaping, EscapesFormValuesWithTheFormSet)
{
    struct Case {
        // A std::string, because one row is a single zero byte that a C string could not carry.
        std::string text;
        const char* expected;
    };
    // Escaping works on bytes: è is two bytes and gives two escapes, and \xff is escaped although
    // it is not valid UTF-8. A space becomes %20, not "+", and "~" is escaped too.
    const Case cases[] = {
        {":", "%3A"}, {"/", "%2F"}, {"?", "%3F"}, {"#", "%23"}, {"[", "%5B"}, {"]", "%5D"},
        {"@", "%40"}, {"!", "%21"}, {"$", "%24"}, {" ", "%20"}, {"&", "%26"}, {"'", "%27"},
        {"(", "%28"}, {")", "%29"}, {"*", "%2A"}, {"+", "%2B"}, {",", "%2C"}, {";", "%3B"},
        {"=", "%3D"}, {"\"", "%22"}, {"<", "%3C"}, {">", "%3E"}, {"%", "%25"}, {"{", "%7B"},
        {"}", "%7D"}, {"|", "%7C"}, {"\\", "%5C"}, {"^", "%5E"}, {"~", "%7E"}, {"`", "%60"},
        {std::string("\0", 1), "%00"}, {"\t", "%09"}, {"\n", "%0A"}, {"\x1f", "%1F"}, {"\x7f", "%7F"},
        {"\xc3\xa8", "%C3%A8"}, {"\xe2\x82\xac", "%E2%82%AC"}, {"\xff", "%FF"},
        {"caff\xc3\xa8 & biscotti", "caff%C3%A8%20%26%20biscotti"},
        {"http://example.com/?p=1", "http%3A%2F%2Fexample.com%2F%3Fp%3D1"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(foundation::escapeFormValue(c.text), c.expected) << c.text;
        // The two functions agree on these rows; they differ for "." and "..", which the next test
        // covers.
        EXPECT_EQ(foundation::escapePathSegment(c.text), c.expected) << c.text;
    }

    const std::string untouched = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._";
    EXPECT_EQ(foundation::escapeFormValue(untouched), untouched);
}

TEST(URLEscaping, KeepsADotSegmentOneSegmentOfThatName)
{
    const auto site = foundation::URL::URLWithString("http://example.com/v/");
    ASSERT_TRUE(site);
    // Left as they are, "." would resolve to the folder itself and ".." to its parent. The escaped
    // form has to survive the removal of dot segments and still decode to the same name.
    for (std::string code : {".", ".."}) {
        auto escaped = foundation::escapePathSegment(code);
        auto video = foundation::URL::URLWithString(escaped, *site);
        ASSERT_TRUE(video) << code;
        EXPECT_EQ(video->absoluteString(), "http://example.com/v/" + escaped) << code;
        EXPECT_EQ(foundation::percentDecode(escaped), code);
    }
    // Three dots, or a dot with a name after it, have no special meaning in a path and need no
    // escape.
    EXPECT_EQ(foundation::escapePathSegment("..."), "...");
    EXPECT_EQ(foundation::escapePathSegment(".a"), ".a");
}

TEST(URLEscaping, AddsEscapesOnlyForWhatAURLMayNotHold)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // A percent sign with two hex digits after it is taken as an escape and kept, in its own case;
    // otherwise it becomes %25. In "%%41" the first sign is followed by "%4", so it is escaped,
    // while %41 stays. Delimiters stay too, including brackets that URLWithString refuses in a
    // query, so the result can still fail to parse.
    const Case cases[] = {
        {"http://example.com/a b", "http://example.com/a%20b"},
        {"http://example.com/a%20b", "http://example.com/a%20b"},
        {"%4a%4A", "%4a%4A"},
        {"100%", "100%25"},
        {"%2", "%252"},
        {"%zz", "%25zz"},
        {"%%41", "%25%41"},
        {"caff\xc3\xa8", "caff%C3%A8"},
        {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"\t\n\x7f", "%09%0A%7F"},
        {"/?a=1&b=[x]#f:@!$'()*+,;=~-._", "/?a=1&b=[x]#f:@!$'()*+,;=~-._"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(foundation::addingPercentEscapes(c.text), c.expected) << c.text;

    // The percent sign before "?q" starts no escape, so it becomes %25; with è and the two spaces
    // escaped as well, the text parses.
    EXPECT_TRUE(URL::URLWithString(foundation::addingPercentEscapes("http://example.com/caff\xc3\xa8 100%?q=a b")));
}

TEST(URLEscaping, DecodesEscapesAndFailsOnMalformedOnes)
{
    // Decoding leaves "+" alone. A form value that writes spaces as "+" would not get them back
    // here.
    EXPECT_EQ(foundation::percentDecode("a%20b+c"), "a b+c");
    EXPECT_EQ(foundation::percentDecode("caff%C3%A8%2b"), "caff\xc3\xa8+");
    EXPECT_EQ(foundation::percentDecode("caff\xc3\xa8"), "caff\xc3\xa8");
    EXPECT_EQ(foundation::percentDecode(""), "");
    EXPECT_EQ(foundation::percentDecode(foundation::escapeFormValue("Tom & Jerry's caff\xc3\xa8")), "Tom & Jerry's caff\xc3\xa8");

    // Decoding fails in two ways: on a percent sign without two hex digits, and on a result that
    // is not valid UTF-8. The last row has no escape at all and still fails.
    const char* malformed[] = {
        "%", "a%2", "%zz", "%g0", "100%",
        "%C3",          // truncated sequence
        "%C0%AF",       // overlong "/"
        "%ED%A0%80",    // surrogate
        "%F4%90%80%80", // beyond U+10FFFF
        "%FF", "\xff",
    };
    for (const char* text : malformed)
        EXPECT_FALSE(foundation::percentDecode(text)) << text;
}

TEST(URLEscaping, EscapesTextForHTML)
{
    // Each ampersand of the input is escaped once. Replacing "&" after "<" would turn "&lt;" into
    // "&amp;lt;".
    EXPECT_EQ(foundation::escapeHTML("<a href=\"x\">Tom & Jerry's</a>"),
        "&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&#39;s&lt;/a&gt;");
    EXPECT_EQ(foundation::escapeHTML("caff\xc3\xa8"), "caff\xc3\xa8");
}
