/*
 * Parses small HTML pages given as strings and checks what is read out of them: title, links,
 * frames, forms, text fields and the markup to draw. Links, forms and text fields are known by
 * their position in their lists, counted from 0, and the drawn markup and the form fields refer
 * back to them by that number. The viewport width comes from a separate function that needs just
 * the content string and the device's width.
 */
#include "platform/web/HTMLDocument.h"

#include <gtest/gtest.h>

using web::HTMLDocument;

TEST(HTMLDocument, ReadsWhatTheWebViewAsksAbout)
{
    const auto document = HTMLDocument::parse(R"(<html><head><title>
        Caf&eacute;   news </title><base href="http://site/base/">
        <meta name="viewport" content="width=device-width">
        <meta http-equiv="refresh" content="5; url='/next'">
        <link rel="stylesheet" href="a.css"><link rel="icon" href="i.png"></head>
        <body><a href="/x"> Text <b>here</b></a><a href="/y"><img alt="Logo"></a><a name="top"></a>
        <iframe src="/frame"></iframe><div id="end"></div>
        <form method="POST" action="/post"><input name="a" value="1"><input type="radio" name="r" value="v" checked>
        <select name="s"><option>one<option value="2" selected>two</select><input type="submit" name="go"></form>
        <script>document.write("<a href='/script'>no</a>")</script></body></html>)");

    EXPECT_EQ(document.title(), "Café news");
    EXPECT_EQ(document.baseHref().value_or(""), "http://site/base/");
    EXPECT_EQ(document.viewport().value_or(""), "width=device-width");
    ASSERT_TRUE(document.metaRefresh());
    EXPECT_EQ(document.metaRefresh()->delay, 5);
    EXPECT_EQ(document.metaRefresh()->url, "/next");
    EXPECT_EQ(document.stylesheetHrefs(), std::vector<std::string> {"a.css"});
    // Of the three anchor elements in the body, the one with a name but no href is not a link, and
    // neither is the one inside the script's string.
    ASSERT_EQ(document.links().size(), 2u);
    EXPECT_EQ(document.links()[0].text, "Text here");
    // A link that holds just a picture takes the picture's alternative text as its own.
    EXPECT_EQ(document.links()[1].text, "Logo");
    EXPECT_EQ(document.frameSources(), std::vector<std::string> {"/frame"});
    EXPECT_TRUE(document.hasAnchor("top"));
    EXPECT_TRUE(document.hasAnchor("end"));
    ASSERT_EQ(document.forms().size(), 1u);
    EXPECT_EQ(document.forms()[0].method, "POST");
    // The submit input is left out although it has a name, which leaves a, r and s in page order.
    ASSERT_EQ(document.forms()[0].fields.size(), 3u);
    EXPECT_EQ(document.forms()[0].fields[1].value, "v");
    // The selected option's value attribute wins over its text, so this is "2" and not "two".
    EXPECT_EQ(document.forms()[0].fields[2].value, "2");
    EXPECT_EQ(document.drawnMarkup().find("<script"), std::string::npos);
    EXPECT_NE(document.drawnMarkup().find("data-web-link=\"1\""), std::string::npos);
    EXPECT_NE(document.drawnMarkup().find("data-web-form=\"0\""), std::string::npos);
}

// Nesting costs the parser in its square; a page nested without end is cut at the bound.
TEST(HTMLDocument, BoundsDeepNestingAndHugePages)
{
    // Each round adds 11 characters, 2.2 million in all, yet the markup to draw must stay under
    // 65536. The link stands after the cut, so it is lost with the rest.
    std::string deep;
    for (int i = 0; i < 200000; ++i)
        deep += "<div><span>";
    const auto document = HTMLDocument::parse(deep + "<a href=\"/never\">x</a>");
    EXPECT_TRUE(document.links().empty());
    EXPECT_LT(document.drawnMarkup().size(), 64u * 1024);

    std::string paragraphs;
    // A new paragraph closes the open one, so these are 3000 siblings and not 3000 levels: the
    // bound on depth must not cost a long, flat page its links.
    for (int i = 0; i < 3000; ++i)
        paragraphs += "<p>Line <a href=\"/" + std::to_string(i) + "\">link</a>";
    EXPECT_EQ(HTMLDocument::parse(paragraphs).links().size(), 3000u);
}

TEST(HTMLDocument, ViewportWidths)
{
    struct Case { const char* content; std::optional<double> width; };
    // The key matches in either case, with spaces around the equals sign and a semicolon as
    // separator. A width that is missing, not a number or zero gives no value.
    const Case cases[] = {
        {"width=device-width, initial-scale=1", 320},
        {"width=600", 600},
        {"WIDTH = 480 ; user-scalable=no", 480},
        {"initial-scale=1", std::nullopt},
        {"width=wide", std::nullopt},
        {"width=0", std::nullopt},
    };
    // The second argument stands in for device-width, hence 320 in the first case.
    for (const auto& c : cases)
        EXPECT_EQ(web::viewportWidth(c.content, 320), c.width) << c.content;
}

// The fields a reader can type into, and the form values they supply.
TEST(HTMLDocument, TextFieldsAreTheFieldsAReaderCanTypeInto)
{
    const auto document = HTMLDocument::parse(R"(<input name="loose" value="l">
        <form action="/f"><input name="a" value="1"><input name="r" value="2" readonly><input name="d" disabled>
        <input type="password" name="p"><input type="checkbox" name="c" checked><textarea name="t">line
two</textarea><input type="NUMBER" name="n"></form>)");

    const auto& fields = document.textFields();
    // Eight controls, five text fields: the readonly, the disabled and the checkbox input drop
    // out.
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0].initialValue, "l");
    EXPECT_FALSE(fields[0].form);
    EXPECT_EQ(fields[1].initialValue, "1");
    EXPECT_EQ(fields[1].form, 0u);
    EXPECT_TRUE(fields[2].secure);
    EXPECT_TRUE(fields[3].multiline);
    EXPECT_EQ(fields[3].initialValue, "line\ntwo");
    EXPECT_FALSE(fields[4].multiline || fields[4].secure);

    std::vector<std::pair<std::string, std::optional<size_t>>> sent;
    for (const auto& field : document.forms().at(0).fields)
        sent.emplace_back(field.name, field.textField);
    // The numbers index the whole document's text fields, so the loose input takes 0 and "a" gets
    // 1. The readonly and checkbox inputs are sent without a text field; the disabled one is not
    // sent.
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, std::optional<size_t>>> {
                        {"a", 1}, {"r", std::nullopt}, {"p", 2}, {"c", std::nullopt}, {"t", 3}, {"n", 4}}));
}
