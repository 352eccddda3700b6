/*
 * Runs a table of site texts through the three forms of KRSiteText: plain, HTML text and HTML
 * attribute. All three start from the same decoded text, so a row differs between them only by
 * what its place in the markup needs escaped.
 */
#include "core/KRSiteText.h"

#include <gtest/gtest.h>

namespace {

// Each form decodes the site's references once; the HTML forms escape again for their place.
TEST(KRSiteText, ShowsSiteTextDecodedOnceAndEscapesItOnceForItsPlaceInHTML)
{
    struct Case {
        const char* site;
        const char* plain;
        const char* text;
        const char* attribute;
    };
    // The text form leaves quotes alone, while the attribute form turns them into &quot; and
    // &#39;. The last row proves that decoding happens once: &amp;#8217; loses one layer and
    // becomes the text &#8217;, not an apostrophe, and escaping then gives &amp;#8217; back.
    const Case cases[] = {
        { "Bianchi d&#8217;oro", "Bianchi d\u2019oro", "Bianchi d\u2019oro", "Bianchi d\u2019oro" },
        { "Sci &#038; neve", "Sci & neve", "Sci &amp; neve", "Sci &amp; neve" },
        { "&#8220;Noi&#8221; e &quot;voi&quot;", "\u201cNoi\u201d e \"voi\"", "\u201cNoi\u201d e \"voi\"",
            "\u201cNoi\u201d e &quot;voi&quot;" },
        { "Cultura &amp; Spettacoli", "Cultura & Spettacoli", "Cultura &amp; Spettacoli",
            "Cultura &amp; Spettacoli" },
        { "Un estratto [&hellip;]", "Un estratto [\u2026]", "Un estratto [\u2026]", "Un estratto [\u2026]" },
        { "1 &lt; 2 &amp;&amp; l&#039;a", "1 < 2 && l'a", "1 &lt; 2 &amp;&amp; l'a", "1 &lt; 2 &amp;&amp; l&#39;a" },
        // Markup in the text never becomes markup.
        { "<b>x</b> & y", "<b>x</b> & y", "&lt;b&gt;x&lt;/b&gt; &amp; y", "&lt;b&gt;x&lt;/b&gt; &amp; y" },
        { "&amp;#8217;", "&#8217;", "&amp;#8217;", "&amp;#8217;" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KRSiteText::plainText(c.site), c.plain) << c.site;
        EXPECT_EQ(KRSiteText::HTMLText(c.site), c.text) << c.site;
        EXPECT_EQ(KRSiteText::HTMLAttribute(c.site), c.attribute) << c.site;
    }
}

} // namespace
