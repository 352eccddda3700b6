/*
 * Runs a table of inputs through decodeHTMLCharacterReferences and compares each result with the
 * exact text expected. The rows cover named, decimal and hexadecimal references, single-pass
 * decoding, and malformed or out-of-range references that must come through unchanged.
 */
#include "platform/foundation/HTMLCharacterReferences.h"

#include <gtest/gtest.h>

namespace {

TEST(HTMLCharacterReferences, DecodesEachValidReferenceOnceAndKeepsTheRestAsText)
{
    struct Case {
        const char* text;
        const char* decoded;
    };
    // A reference that cannot be decoded is copied whole, neither dropped nor cut short: "&#12a;"
    // keeps its digits too. The closing semicolon is required, and names are case-sensitive, so
    // "&amp;" decodes while "&AMP;" does not.
    const Case cases[] = {
        // What a WordPress sends.
        { "Bianchi d&#8217;oro", "Bianchi d\u2019oro" },
        { "Sci &#038; neve", "Sci & neve" },
        { "&#8220;Ciao&#8221;", "\u201cCiao\u201d" },
        { "Cultura &amp; Spettacoli", "Cultura & Spettacoli" },
        { "Fine [&hellip;]", "Fine [\u2026]" },
        { "l&#039;ora &quot;x&quot; &lt;b&gt;", "l'ora \"x\" <b>" },
        { "caff&egrave; &apos;", "caff\u00e8 '" },
        // Hexadecimal, either case, and the Windows-1252 numbers browsers read.
        { "&#x2019;&#X2019;&#x1F600;", "\u2019\u2019\U0001F600" },
        { "&#146;&#150;", "\u2019\u2013" },
        // Decoded once: a decoded "&" never starts another reference.
        { "&amp;#8217; &amp;amp;", "&#8217; &amp;" },
        // Not references: kept as they stand.
        { "Tom & Jerry", "Tom & Jerry" },
        { "&amp", "&amp" },
        { "&amp no end", "&amp no end" },
        { "&nosuch; &AMP; &;", "&nosuch; &AMP; &;" },
        { "&#; &#x; &#xZZ; &#12a;", "&#; &#x; &#xZZ; &#12a;" },
        { "&#0; &#xD800; &#x110000; &#99999999999999999999;",
            "&#0; &#xD800; &#x110000; &#99999999999999999999;" },
        { "&#8217", "&#8217" },
        { "&", "&" },
        { "", "" },
        { "a very long &averyveryverylongname; b", "a very long &averyveryverylongname; b" },
    };
    // The input is streamed into the message so that a failure names its row.
    for (const auto& c : cases)
        EXPECT_EQ(foundation::decodeHTMLCharacterReferences(c.text), c.decoded) << c.text;
}

} // namespace
