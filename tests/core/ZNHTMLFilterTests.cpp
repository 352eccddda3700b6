/*
 * Checks a filter that parses markup strictly and writes it back, letting registered blocks change
 * it on the way. Filtering blocks edit the attributes of a start tag, a block before the start tag
 * puts text in front of it, and an ending block supplies the text written in place of the end tag.
 * The tags a block is registered for match in any case. The helper filtered() sets the source and
 * then runs the filter; tests with blocks or several runs pass their own filter, which keeps its
 * blocks from one run to the next.
 */
#include "core/ZNHTMLFilter.h"

#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

namespace {

std::string filtered(ZNHTMLFilter& filter, std::string html)
{
    filter.setOriginalHTML(std::move(html));
    return filter.filteredHTML();
}

std::string filtered(std::string html)
{
    ZNHTMLFilter filter;
    return filtered(filter, std::move(html));
}

} // namespace

TEST(ZNHTMLFilter, WritesTheMarkupBackWithoutBlocks)
{
    struct Case { const char* html; const char* expected; };
    // Each attribute is written with a blank on both sides, so two blanks separate neighbours and
    // one stands before the closing bracket. Entities are decoded on reading and only the special
    // characters escaped on writing: the numeric entity 169 comes out as the UTF-8 bytes c2 a9,
    // and a CDATA section as ordinary escaped text. An empty element gets a separate end tag;
    // comments and processing instructions disappear.
    const Case cases[] = {
        // Text after a nested element belongs to its parent and is kept.
        {"<p>Hello <b>world</b> again</p>", "<p>Hello <b>world</b> again</p>"},
        {"<div>a<p>b<i>c</i>d</p>e<br/>f</div>", "<div>a<p>b<i>c</i>d</p>e<br></br>f</div>"},
        // Attributes in the order written, each followed by a blank.
        {R"(<a href="http://s/x?a=1&amp;b=2" title='say "hi" &lt;3'>l</a>)",
            R"(<a href="http://s/x?a=1&amp;b=2"  title="say &quot;hi&quot; &lt;3" >l</a>)"},
        {"<p>1 &lt; 2 &amp;&amp; 3 &gt; 2 &#169;</p>", "<p>1 &lt; 2 &amp;&amp; 3 &gt; 2 \xc2\xa9</p>"},
        {"<p><![CDATA[if (a < b && c) {}]]></p>", "<p>if (a &lt; b &amp;&amp; c) {}</p>"},
        {"<P Class=\"x\">T</P>", "<P Class=\"x\" >T</P>"},
        {"<p><!-- note --><?pi x?>t</p>", "<p>t</p>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filtered(c.html), c.expected) << c.html;
}

TEST(ZNHTMLFilter, FilteringBlocksChangeAttributesOfTheirTagsInAnyCase)
{
    ZNHTMLFilter filter;
    std::vector<std::string> names;
    // Blocks for the same tag run in the order they were added and share one dictionary. The
    // second block sees the target set by the first; the image has only the first block, so it
    // gets no data-was.
    filter.addFilteringBlock(
        [&](const std::string& name, foundation::Dictionary& attributes) {
            names.push_back(name);
            attributes.set("target", "_blank");
            attributes.remove("onclick");
        },
        {"A", "Img"});
    filter.addFilteringBlock(
        [](const std::string&, foundation::Dictionary& attributes) {
            if (const auto* target = attributes.find("target"))
                attributes.set("data-was", foundation::Value(target->stringValue() + " & \"more\""));
        },
        {"a"});
    // New attributes follow the ones already there. The ampersand and quotes that a block puts
    // into a value are escaped by the filter on output.
    EXPECT_EQ(filtered(filter, R"html(<div><a href="u" onclick="x()">l</a><A>m</A><img src="i"/><b>n</b></div>)html"),
        R"(<div><a href="u"  target="_blank"  data-was="_blank &amp; &quot;more&quot;" >l</a>)"
        R"(<A target="_blank"  data-was="_blank &amp; &quot;more&quot;" >m</A><img src="i"  target="_blank" ></img><b>n</b></div>)");
    // A filtering block gets the name as the source spells it, whatever the case it was registered
    // with.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "A", "img"}));
}

TEST(ZNHTMLFilter, BeforeStartAndEndingBlocksWriteAroundTheirTags)
{
    ZNHTMLFilter filter;
    std::vector<std::string> seen;
    // Returning nothing leaves the output as it was. This kind of block is given the name in lower
    // case, even for a tag written in capitals.
    filter.setBeforeStartTagBlock([&](const std::string& tag) -> std::optional<std::string> {
        seen.push_back(tag);
        return std::nullopt;
    }, "IMG");
    EXPECT_EQ(filtered(filter, R"(<p><IMG src="a"/></p>)"), R"(<p><IMG src="a" ></IMG></p>)");
    EXPECT_EQ(seen, (std::vector<std::string>{"img"}));

    filter.setBeforeStartTagBlock([](const std::string&) { return std::optional<std::string>("\n"); }, "img");
    // The returned text replaces the end tag and goes out unescaped, so it may contain markup.
    // Returning nothing, as for the image on the next line, leaves the end tag out altogether.
    filter.setEndingTagBlock([](const std::string& tag) { return std::optional<std::string>("<br/><!--" + tag + "-->"); }, "p");
    filter.setEndingTagBlock([](const std::string&) -> std::optional<std::string> { return std::nullopt; }, "img");
    EXPECT_EQ(filtered(filter, R"(<div><p>a<img src="1"/></p><P><img src="2"/>b</P></div>)"),
        "<div><p>a\n<img src=\"1\" ><br/><!--p--><P>\n<img src=\"2\" >b<br/><!--p--></div>");

    // An empty block takes the tag's block away.
    filter.setEndingTagBlock({}, "P");
    filter.setBeforeStartTagBlock({}, "img");
    // The paragraph has its normal end tag again, but the image's ending block was not taken away
    // and still suppresses that one.
    EXPECT_EQ(filtered(filter, "<p><img/></p>"), "<p><img></p>");
}

TEST(ZNHTMLFilter, StopsAtMarkupThatIsNotWellFormedAndLogsIt)
{
    struct Case { const char* html; const char* expected; };
    // What was written before the error is kept. Parsing stops at a second root element, at an
    // entity that XML does not define, at an end tag that does not match the open line break, and
    // at input without any element.
    const Case cases[] = {
        {"<p>one</p><p>two</p>", "<p>one</p>"},
        {"<p>caff&egrave; <b>x</b></p>", "<p>caff"},
        {"<p>a<br>b</p>", "<p>a<br>b"},
        {"", ""},
        {"just text", ""},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so a message from an earlier one cannot satisfy the check.
        foundation::LogCapture log;
        EXPECT_EQ(filtered(c.html), c.expected) << c.html;
        EXPECT_TRUE(log.contains("ZNHTMLFilter: ")) << c.html;
    }
}

TEST(ZNHTMLFilter, EachRunStartsAFreshOutput)
{
    ZNHTMLFilter filter;
    EXPECT_EQ(filtered(filter, "<p>a</p>"), "<p>a</p>");
    EXPECT_EQ(filtered(filter, "<q>b</q>"), "<q>b</q>");
    // The second root element is an error, yet the first one is still returned, and the source
    // text below is kept whole.
    EXPECT_EQ(filtered(filter, "<q>b</q><r/>"), "<q>b</q>");
    EXPECT_EQ(filter.originalHTML(), "<q>b</q><r/>");
}

TEST(ZNHTMLFilter, BlocksMayChangeTheFilterWhileItRuns)
{
    ZNHTMLFilter filter;
    // The block removes itself while it is running and must still deliver its text. So the first
    // end tag is the capital one and the second is the normal one.
    filter.setEndingTagBlock([&filter](const std::string&) {
        filter.setEndingTagBlock({}, "b");
        return std::optional<std::string>("</B>");
    }, "b");
    filter.addFilteringBlock([&filter](const std::string&, foundation::Dictionary&) {
        filter.addFilteringBlock([](const std::string&, foundation::Dictionary& a) { a.set("n", "1"); }, {"b"});
    }, {"b"});
    // The filtering block adds another for the same tag during the first start tag. The new one
    // does not join the run in progress, so only the second tag gets the attribute n.
    EXPECT_EQ(filtered(filter, "<p><b>x</b><b>y</b></p>"), "<p><b>x</B><b n=\"1\" >y</b></p>");
}
