/*
 * Supplies the built-in default styles as one constant piece of CSS text. PageLayout's container
 * loads it into the litehtml context before a page is parsed, so the page's own sheets are applied
 * over these rules. Sizes in em scale from the 16px set on body: an h1 of 2em is 32px, and its
 * 0.67em margins count from that 32px, giving about 21px. The control rules match the
 * data-web-control attribute that HTMLDocument puts in the drawn markup, so the two must keep the
 * same attribute name and values.
 */
#include "platform/web/MasterStyleSheet.h"

namespace web {

// The pointer refers to a string literal, which lives as long as the program; callers neither free
// nor copy it.
const char* masterStyleSheet()
{
    // Between the delimiters the text is CSS, so a C++ comment placed there would become part of
    // the sheet. Order matters among rules of equal specificity: textarea gets white-space pre
    // from the shared control rule and pre-wrap from the later one, and the later one wins. The
    // nested list rules win by having two element names against one.
    return R"css(
html { display: block; position: relative; }
head, script, style, title, meta, link, base, template, noscript, datalist, param { display: none; }
body { display: block; margin: 8px; font-family: Helvetica; font-size: 16px; color: black; line-height: normal; }
address, article, aside, blockquote, center, dd, details, dialog, dir, div, dl, dt, fieldset, figcaption, figure,
footer, form, header, hgroup, hr, legend, main, menu, nav, ol, p, pre, section, summary, ul, iframe, frameset,
frame, listing, plaintext, xmp { display: block; }
p, dl, multicol, blockquote, figure, pre, xmp, plaintext, listing { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
center { text-align: center; }
h1 { display: block; font-size: 2em; font-weight: bold; margin-top: 0.67em; margin-bottom: 0.67em; }
h2 { display: block; font-size: 1.5em; font-weight: bold; margin-top: 0.83em; margin-bottom: 0.83em; }
h3 { display: block; font-size: 1.17em; font-weight: bold; margin-top: 1em; margin-bottom: 1em; }
h4 { display: block; font-weight: bold; margin-top: 1.33em; margin-bottom: 1.33em; }
h5 { display: block; font-size: 0.83em; font-weight: bold; margin-top: 1.67em; margin-bottom: 1.67em; }
h6 { display: block; font-size: 0.67em; font-weight: bold; margin-top: 2.33em; margin-bottom: 2.33em; }
b, strong, th { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: smaller; }
big { font-size: larger; }
sub { vertical-align: sub; font-size: smaller; }
sup { vertical-align: super; font-size: smaller; }
pre, xmp, plaintext, listing, code, kbd, samp, tt { font-family: Courier; }
pre, xmp, plaintext, listing { white-space: pre; }
a:link, a[href] { color: #0000ee; text-decoration: underline; cursor: pointer; }
img { display: inline-block; }
hr { border-style: inset; border-width: 1px; color: gray; margin-top: 0.5em; margin-bottom: 0.5em; }
ul, menu, dir { list-style-type: disc; margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ol { list-style-type: decimal; margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
li { display: list-item; }
ul ul, ol ul { list-style-type: circle; margin-top: 0; margin-bottom: 0; }
ol ol, ul ol { margin-top: 0; margin-bottom: 0; }
dd { margin-left: 40px; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
col { display: table-column; }
colgroup { display: table-column-group; }
textarea, button, span[data-web-control] { display: inline-block; font-size: 13px; border: 1px solid #a0a0a0;
    padding: 2px 4px; background-color: white; color: black; text-decoration: none; white-space: pre; }
textarea { white-space: pre-wrap; }
span[data-web-control="field"] { width: 12em; overflow: hidden; }
button, span[data-web-control="button"] { background-color: #e8e8e8; border-radius: 3px; }
br { display: block; }
)css";
}

} // namespace web
