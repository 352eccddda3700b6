/*
 * Turns the HTML of a page into a record of its links, forms, text fields, anchors and metadata,
 * together with simplified markup for the layout to draw. parse() first shortens the input by size
 * and by nesting, then lets gumbo build a tree, which Builder walks once. For an element that is
 * kept, the walk records its data before writing its tag. The marks in the markup are indexes into
 * the recorded lists, taken as the last entry, so that order must hold. Scripts, templates and
 * foreign content such as SVG reach neither the record nor the markup.
 */
#include "platform/web/HTMLDocument.h"

#include "platform/ui/KeyInput.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <memory>

namespace web {

namespace {

// The sizes are compared first, since std::equal would otherwise read past the end of a shorter b.
// The casts matter because std::tolower is undefined for negative char values.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); });
}

// The size test also guards substr(), which throws when the position lies beyond the end.
bool startsWithIgnoringCase(std::string_view text, size_t at, std::string_view prefix)
{
    return text.size() >= at + prefix.size() && equalsIgnoringCase(text.substr(at, prefix.size()), prefix);
}

// Compares exactly, and the lists are in lower case, so the name has to be lowercased beforehand.
template <size_t N>
bool isOneOf(std::string_view name, const std::array<std::string_view, N>& names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// These have no content: nestingBoundedLength() does not count them as open, and the builder
// writes no end tag for them.
constexpr std::array<std::string_view, 16> voidElements = {"area", "base", "br", "col", "embed", "hr", "img", "input",
    "keygen", "link", "meta", "param", "source", "track", "wbr", "basefont"};
// Elements whose end tag pages commonly leave out: the parser closes them itself, so they
// do not nest.
constexpr std::array<std::string_view, 20> selfClosingInPractice = {"p", "li", "td", "th", "tr", "option", "optgroup",
    "dt", "dd", "rb", "rt", "rp", "tbody", "thead", "tfoot", "colgroup", "caption", "body", "html", "head"};
// A '<' inside these does not start an element, so nestingBoundedLength() jumps straight to their
// end tag.
constexpr std::array<std::string_view, 9> rawTextElements = {"script", "style", "textarea", "title", "xmp", "iframe",
    "noembed", "noframes", "noscript"};

// How much of the text to parse so that elements nest at most `maximumDepth` deep. The
// parser's cost grows with the square of the nesting, so the cut happens before it, by a
// light reading of the tags (comments, quoted attribute values and raw text skipped).
size_t nestingBoundedLength(std::string_view html, size_t maximumDepth)
{
    // Names of the elements open at the current position, outermost first. The size of this list
    // is the nesting depth.
    std::vector<std::string> open;
    size_t i = 0;
    const size_t n = html.size();
    while (i < n) {
        const size_t lt = html.find('<', i);
        if (lt == std::string_view::npos)
            break;
        i = lt + 1;
        // An unfinished comment takes up the rest of the input, which ends the loop and keeps the
        // full length.
        if (html.compare(i, 3, "!--") == 0) {
            const size_t end = html.find("-->", i + 3);
            i = end == std::string_view::npos ? n : end + 3;
            continue;
        }
        if (i < n && (html[i] == '!' || html[i] == '?')) {
            const size_t end = html.find('>', i);
            i = end == std::string_view::npos ? n : end + 1;
            continue;
        }
        const bool closing = i < n && html[i] == '/';
        if (closing)
            ++i;
        size_t nameEnd = i;
        while (nameEnd < n && (std::isalnum((unsigned char)html[nameEnd]) || html[nameEnd] == '-'))
            ++nameEnd;
        // In text such as "a < b" no letter follows the '<', so it is no tag and the search goes
        // on right behind it.
        if (nameEnd == i || !std::isalpha((unsigned char)html[i]))
            continue;
        const std::string name = lowercased(html.substr(i, nameEnd - i));
        char quote = 0;
        size_t j = nameEnd;
        // Looks for the '>' that ends the tag and passes over quoted ones: in <a title="x > y">
        // only the last one counts.
        for (; j < n; ++j) {
            const char c = html[j];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        // A tag that is never finished opens nothing, so the text is kept whole.
        if (j >= n)
            break;
        const bool selfClosed = html[j - 1] == '/';
        i = j + 1;
        if (closing) {
            // An end tag closes the innermost element of its name and whatever is open inside it:
            // with div, b, i open, </b> leaves div. If none matches, it is ignored.
            const auto found = std::find(open.rbegin(), open.rend(), name);
            // base() of a reverse iterator points one element further on, so std::next() is needed
            // for the erasure to include the match itself.
            if (found != open.rend())
                open.erase(std::next(found).base(), open.end());
            continue;
        }
        if (isOneOf(name, rawTextElements)) {
            size_t end = i;
            while ((end = html.find("</", end)) != std::string_view::npos && !startsWithIgnoringCase(html, end + 2, name))
                end += 2;
            // Stops at the "</" rather than behind it, so the next round reads the end tag. As the
            // element was never put on the list, that tag normally closes nothing.
            i = end == std::string_view::npos ? n : end;
            continue;
        }
        if (selfClosed || isOneOf(name, voidElements) || isOneOf(name, selfClosingInPractice))
            continue;
        // Cuts in front of the tag that would go one level too deep: with a maximum of 3, the
        // fourth nested div and everything after it are dropped.
        if (open.size() >= maximumDepth)
            return lt;
        open.push_back(name);
    }
    return n;
}

// In an attribute the quote has to be escaped, because the builder writes values in double quotes,
// while '<' and '>' may stay. In text it is the other way round. The value a<b "c" becomes a<b
// &quot;c&quot; in an attribute and a&lt;b "c" in text.
std::string escapedText(std::string_view text, bool attribute)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += attribute ? "<" : "&lt;"; break;
        case '>': escaped += attribute ? ">" : "&gt;"; break;
        case '"': escaped += attribute ? "&quot;" : "\""; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string tagName(const GumboElement& element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    // Gumbo has no name for a tag it does not know, so the name is cut out of the source text. The
    // piece points into the parsed input, which must still exist at this point.
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    return lowercased(std::string_view(piece.data, piece.length));
}

// Null means that the attribute is absent. One without a value, as in <input disabled>, gives an
// empty string, so callers test for presence with the pointer alone. The string belongs to the
// gumbo tree.
const char* attribute(const GumboElement& element, const char* name)
{
    const GumboAttribute* found = gumbo_get_attribute(&element.attributes, name);
    return found ? found->value : nullptr;
}

void appendTextContent(const GumboNode& node, std::string& text, size_t depth)
{
    if (node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_WHITESPACE || node.type == GUMBO_NODE_CDATA) {
        text += node.v.text.text;
        return;
    }
    // The tree can be deeper than the cut in parse() allows, because that does not count elements
    // such as li: a list within a list adds two levels here but one there. The limit of twice the
    // maximum bounds the recursion, and text below it is left out.
    if ((node.type != GUMBO_NODE_ELEMENT && node.type != GUMBO_NODE_TEMPLATE) || depth > 2 * HTMLDocument::maximumDepth)
        return;
    const GumboVector& children = node.v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        appendTextContent(*static_cast<const GumboNode*>(children.data[i]), text, depth + 1);
}

void appendAltTexts(const GumboNode& node, std::string& text, size_t depth)
{
    if (node.type != GUMBO_NODE_ELEMENT || depth > 2 * HTMLDocument::maximumDepth)
        return;
    if (node.v.element.tag == GUMBO_TAG_IMG) {
        // The blank keeps the texts of neighbouring images apart; the caller collapses any
        // surplus.
        if (const char* alt = attribute(node.v.element, "alt"))
            text += std::string(" ") + alt;
    }
    const GumboVector& children = node.v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        appendAltTexts(*static_cast<const GumboNode*>(children.data[i]), text, depth + 1);
}

std::optional<HTMLMetaRefresh> parseRefresh(std::string_view content)
{
    // "5; url=http://…", "0;URL='…'", "3".
    size_t i = 0;
    while (i < content.size() && std::isspace((unsigned char)content[i]))
        ++i;
    size_t numberEnd = i;
    while (numberEnd < content.size() && (std::isdigit((unsigned char)content[numberEnd]) || content[numberEnd] == '.'))
        ++numberEnd;
    // Without a leading number there is no refresh at all, so "url=x" alone gives nothing.
    if (numberEnd == i)
        return std::nullopt;
    HTMLMetaRefresh refresh;
    // The digits are copied because strtod needs a terminated string, which a view does not
    // promise. It stops at a second point, so "1.2.3" reads as 1.2.
    refresh.delay = std::strtod(std::string(content.substr(i, numberEnd - i)).c_str(), nullptr);
    std::string_view rest = content.substr(numberEnd);
    const size_t separator = rest.find_first_of(";,");
    if (separator != std::string_view::npos) {
        rest = rest.substr(separator + 1);
        // The url view points into this string, which therefore has to live until the result is
        // copied out.
        std::string trimmedRest = collapseBlanks(rest);
        std::string_view url = trimmedRest;
        // The "url" and the '=' are both optional: "5;next.html" gives next.html just as "5;
        // url=next.html" does.
        if (startsWithIgnoringCase(url, 0, "url")) {
            url.remove_prefix(3);
            while (!url.empty() && std::isspace((unsigned char)url.front()))
                url.remove_prefix(1);
            if (!url.empty() && url.front() == '=')
                url.remove_prefix(1);
            while (!url.empty() && std::isspace((unsigned char)url.front()))
                url.remove_prefix(1);
        }
        if (!url.empty() && (url.front() == '\'' || url.front() == '"')) {
            const char quote = url.front();
            url.remove_prefix(1);
            // Text behind the closing quote is dropped. If that quote is missing, find() returns
            // npos and the whole rest is kept.
            url = url.substr(0, url.find(quote));
        }
        refresh.url = std::string(url);
    }
    return refresh;
}

// A button without a type submits, whereas an input has to say so, since its type defaults to
// text.
bool isSubmitControl(const GumboElement& element)
{
    if (element.tag == GUMBO_TAG_BUTTON) {
        const char* type = attribute(element, "type");
        return !type || equalsIgnoringCase(type, "submit");
    }
    if (element.tag == GUMBO_TAG_INPUT) {
        const char* type = attribute(element, "type");
        return type && (equalsIgnoringCase(type, "submit") || equalsIgnoringCase(type, "image"));
    }
    return false;
}

// A missing or empty type counts as text. Other values come back lowercased but unchecked, so an
// unknown type matches none of the lists it is compared with.
std::string inputType(const GumboElement& element)
{
    const char* type = attribute(element, "type");
    return lowercased(type && *type ? type : "text");
}

bool isTextLikeInput(const GumboElement& element)
{
    constexpr std::array<std::string_view, 7> textTypes = {"text", "search", "email", "url", "tel", "password", "number"};
    return element.tag == GUMBO_TAG_INPUT && isOneOf(inputType(element), textTypes);
}

// Both addTextField() and markTextField() rely on this test. If they disagreed, a mark would carry
// the index of an earlier field.
bool isEditableTextField(const GumboElement& element)
{
    return (element.tag == GUMBO_TAG_TEXTAREA || isTextLikeInput(element)) && !attribute(element, "disabled")
        && !attribute(element, "readonly");
}

// The initial text of a text-like input or a textarea.
std::string initialText(const GumboNode& node)
{
    std::string value;
    if (node.v.element.tag == GUMBO_TAG_TEXTAREA)
        appendTextContent(node, value, 0);
    else if (const char* given = attribute(node.v.element, "value"))
        value = given;
    return value;
}

} // namespace

// Walks the parsed tree once: it collects what the web view asks about and writes the drawn
// markup, within the bounds.
class HTMLDocument::Builder {
public:
    explicit Builder(HTMLDocument& document) : _document(document) {}

    void walk(const GumboNode& node, size_t depth)
    {
        switch (node.type) {
        case GUMBO_NODE_DOCUMENT: {
            const GumboVector& children = node.v.document.children;
            for (unsigned i = 0; i < children.length; ++i)
                walk(*static_cast<const GumboNode*>(children.data[i]), depth);
            return;
        }
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            // Style sheets are written unescaped, because a selector such as "a > b" would
            // otherwise reach the layout as "a &gt; b".
            _markup += _inRawText ? std::string(node.v.text.text) : escapedText(node.v.text.text, false);
            return;
        case GUMBO_NODE_COMMENT:
            return;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            element(node, depth);
            return;
        }
    }

private:
    void element(const GumboNode& node, size_t depth)
    {
        const GumboElement& element = node.v.element;
        if (element.tag_namespace != GUMBO_NAMESPACE_HTML || node.type == GUMBO_NODE_TEMPLATE)
            return;
        // Skipping an element drops its whole subtree, and nothing in it is collected either. Once
        // the element limit is reached, text directly inside elements that are already open is
        // still written.
        if (element.tag == GUMBO_TAG_SCRIPT || depth > 2 * maximumDepth || _elements >= maximumElements)
            return;
        ++_elements;
        // Must come before any markup: the marks below use the size of the lists minus one as this
        // element's index.
        collect(node);

        if (element.tag == GUMBO_TAG_INPUT || element.tag == GUMBO_TAG_SELECT) {
            control(node);
            return;
        }
        const std::string name = tagName(element);
        // As scripts are dropped, the content of noscript is what the page should show. Only the
        // tag itself is left out, while its children are walked as usual.
        const bool drawn = element.tag != GUMBO_TAG_NOSCRIPT;
        if (drawn) {
            _markup += '<';
            _markup += name;
            for (unsigned i = 0; i < element.attributes.length; ++i) {
                const auto* attr = static_cast<const GumboAttribute*>(element.attributes.data[i]);
                const std::string attrName = lowercased(attr->name);
                // The data-web- prefix is kept for the builder's own marks, so a page cannot
                // supply them. Names with other characters, such as a quote or '<', are dropped
                // because they would break the tag being written.
                if (attrName.rfind("data-web-", 0) == 0 || attrName.empty()
                    || !std::all_of(attrName.begin(), attrName.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == ':'; }))
                    continue;
                _markup += ' ' + attrName + "=\"" + escapedText(attr->value, true) + '"';
            }
            // The same condition on href under which collect() adds a link, so the last link is
            // this element's.
            if ((element.tag == GUMBO_TAG_A || element.tag == GUMBO_TAG_AREA) && attribute(element, "href"))
                _markup += std::string(" ") + linkAttribute + "=\"" + std::to_string(_document._links.size() - 1) + '"';
            if (isSubmitControl(element) && _formIndex)
                _markup += std::string(" ") + formAttribute + "=\"" + std::to_string(*_formIndex) + '"';
            markTextField(element);
            _markup += '>';
        }
        // An end tag would do harm here: parsers read </br> as a second line break.
        if (drawn && isOneOf(name, voidElements))
            return;
        if (element.tag == GUMBO_TAG_TEXTAREA) {
            // The text goes through shownFieldText(), so an empty textarea still has content to
            // draw. Its children are not walked, as that would write the text twice.
            _markup += escapedText(shownFieldText(initialText(node), false), false) + "</textarea>";
            return;
        }

        const bool raw = element.tag == GUMBO_TAG_STYLE;
        const bool form = element.tag == GUMBO_TAG_FORM;
        // Remembered so that controls behind the form's end are not counted as part of it: within
        // the first form the index is 0, and afterwards it is empty again.
        const auto outerForm = _formIndex;
        if (form)
            _formIndex = _document._forms.size() - 1;
        _inRawText = raw;
        const GumboVector& children = element.children;
        for (unsigned i = 0; i < children.length; ++i)
            walk(*static_cast<const GumboNode*>(children.data[i]), depth + 1);
        _inRawText = false;
        if (form)
            _formIndex = outerForm;
        if (drawn)
            _markup += "</" + name + '>';
    }

    // The layout draws no form controls: each becomes a box showing its value (a field's
    // text, a button's label, the chosen option).
    void control(const GumboNode& node)
    {
        const GumboElement& element = node.v.element;
        std::string kind = "field";
        std::string value;
        if (element.tag == GUMBO_TAG_SELECT) {
            value = selectedOptionText(node);
        } else {
            const std::string type = inputType(element);
            // Nothing is drawn for a hidden input, but collect() has already recorded it for its
            // form.
            if (type == "hidden")
                return;
            const char* given = attribute(element, "value");
            if (type == "submit" || type == "button" || type == "reset" || type == "image") {
                kind = "button";
                value = given ? given : (type == "reset" ? "Reset" : "Submit");
            } else if (type == "checkbox" || type == "radio") {
                kind = "check";
                value = attribute(element, "checked") ? "\xE2\x9C\x93" : "";
            } else {
                value = given ? given : "";
            }
            // Passwords are turned into bullets before they get into the markup. Buttons and check
            // boxes are not text-like and keep their value as it is.
            if (isTextLikeInput(element))
                value = shownFieldText(value, type == "password");
        }
        _markup += std::string("<span ") + controlAttribute + "=\"" + kind + '"';
        // Of the control's own attributes only the style is carried over to the span.
        if (const char* style = attribute(element, "style"))
            _markup += " style=\"" + escapedText(style, true) + '"';
        if (isSubmitControl(element) && _formIndex)
            _markup += std::string(" ") + formAttribute + "=\"" + std::to_string(*_formIndex) + '"';
        markTextField(element);
        // An empty value is replaced by a non-breaking space, so that the box has something to
        // give it a height.
        _markup += '>' + escapedText(value.empty() ? std::string("\xC2\xA0") : value, false) + "</span>";
    }

    // The text field that collect() has just added for this element.
    void markTextField(const GumboElement& element)
    {
        if (isEditableTextField(element))
            _markup += std::string(" ") + textFieldAttribute + "=\"" + std::to_string(_document._textFields.size() - 1) + '"';
    }

    void collect(const GumboNode& node)
    {
        const GumboElement& element = node.v.element;
        // Duplicates are kept, since hasAnchor() only asks whether a name occurs.
        if (const char* id = attribute(element, "id"))
            _document._anchors.emplace_back(id);
        switch (element.tag) {
        case GUMBO_TAG_TITLE:
            // The flag, rather than an empty title, marks the first one as seen, so a blank first
            // title is not replaced by a later one.
            if (!_sawTitle) {
                _sawTitle = true;
                std::string text;
                appendTextContent(node, text, 0);
                _document._title = collapseBlanks(text);
            }
            break;
        case GUMBO_TAG_BASE:
            // The first base element that has an href wins; those without one are passed over.
            if (const char* href = attribute(element, "href"); href && !_document._baseHref)
                _document._baseHref = href;
            break;
        case GUMBO_TAG_A:
        case GUMBO_TAG_AREA:
            if (const char* name = attribute(element, "name"))
                _document._anchors.emplace_back(name);
            if (const char* href = attribute(element, "href")) {
                std::string text;
                appendTextContent(node, text, 0);
                text = collapseBlanks(text);
                // A link that holds only a picture is named by its alt text: <a href="/"><img
                // alt="Home"></a> is recorded as "Home".
                if (text.empty()) {
                    appendAltTexts(node, text, 0);
                    text = collapseBlanks(text);
                }
                _document._links.push_back({href, std::move(text)});
            }
            break;
        case GUMBO_TAG_IFRAME:
        case GUMBO_TAG_FRAME:
            if (const char* src = attribute(element, "src"))
                _document._frameSources.emplace_back(src);
            break;
        case GUMBO_TAG_META:
            if (const char* name = attribute(element, "name"); name && equalsIgnoringCase(name, "viewport")) {
                // The last viewport wins, whereas for the refresh below the first one that can be
                // parsed does.
                if (const char* content = attribute(element, "content"))
                    _document._viewport = content;
            }
            if (const char* equiv = attribute(element, "http-equiv"); equiv && equalsIgnoringCase(equiv, "refresh")) {
                if (const char* content = attribute(element, "content"); content && !_document._metaRefresh)
                    _document._metaRefresh = parseRefresh(content);
            }
            break;
        case GUMBO_TAG_LINK:
            // The same test the layout makes when it asks for a sheet.
            if (const char* rel = attribute(element, "rel"); rel && std::string_view(rel) == "stylesheet") {
                if (const char* href = attribute(element, "href"); href && *href)
                    _document._stylesheetHrefs.emplace_back(href);
            }
            break;
        case GUMBO_TAG_FORM: {
            HTMLForm form;
            if (const char* action = attribute(element, "action"))
                form.action = action;
            if (const char* method = attribute(element, "method"); method && equalsIgnoringCase(method, "post"))
                form.method = "POST";
            _document._forms.push_back(std::move(form));
            break;
        }
        case GUMBO_TAG_INPUT:
        case GUMBO_TAG_TEXTAREA:
        case GUMBO_TAG_SELECT: {
            // A text field is recorded even outside a form, so that it can be edited; the list of
            // fields to submit exists only within one.
            const auto textField = addTextField(node);
            if (_formIndex)
                addField(node, textField);
            break;
        }
        default:
            break;
        }
    }

    std::optional<size_t> addTextField(const GumboNode& node)
    {
        const GumboElement& element = node.v.element;
        if (!isEditableTextField(element))
            return std::nullopt;
        HTMLTextField field;
        field.initialValue = initialText(node);
        field.multiline = element.tag == GUMBO_TAG_TEXTAREA;
        field.secure = !field.multiline && inputType(element) == "password";
        // Empty for a field outside any form.
        field.form = _formIndex;
        _document._textFields.push_back(std::move(field));
        return _document._textFields.size() - 1;
    }

    // The field as a submission sends it with its initial value; controls that send
    // nothing unless chosen (unchecked boxes, buttons) are left out.
    void addField(const GumboNode& node, std::optional<size_t> textField)
    {
        const GumboElement& element = node.v.element;
        const char* name = attribute(element, "name");
        // A control without a name, or a disabled one, takes no part in a submission.
        if (!name || !*name || attribute(element, "disabled"))
            return;
        std::string value;
        if (element.tag == GUMBO_TAG_INPUT) {
            const std::string type = inputType(element);
            if (type == "submit" || type == "image" || type == "button" || type == "reset" || type == "file")
                return;
            // A checked box without a value is sent as "on", as the default further down provides.
            if ((type == "checkbox" || type == "radio") && !attribute(element, "checked"))
                return;
            const char* given = attribute(element, "value");
            value = given ? given : (type == "checkbox" || type == "radio" ? "on" : "");
        } else if (element.tag == GUMBO_TAG_TEXTAREA) {
            value = initialText(node);
        } else {
            value = selectedOption(node);
        }
        // Requires _formIndex to be set, which collect() checks before the call. The text field
        // index ties this entry to its editable field; it is empty for the rest, such as a select
        // or a read-only input.
        _document._forms[*_formIndex].fields.push_back({name, std::move(value), textField});
    }

    static std::string selectedOption(const GumboNode& select) { return chosenOption(select, false); }
    static std::string selectedOptionText(const GumboNode& select) { return chosenOption(select, true); }

    // The value (or the shown text) of the selected option, else of the first.
    static std::string chosenOption(const GumboNode& select, bool shownText)
    {
        std::optional<std::string> first;
        const GumboVector& children = select.v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto& child = *static_cast<const GumboNode*>(children.data[i]);
            if (child.type != GUMBO_NODE_ELEMENT || child.v.element.tag != GUMBO_TAG_OPTION)
                continue;
            std::string value;
            const char* given = attribute(child.v.element, "value");
            // <option value="de">Germany</option> is sent as "de" and shown as "Germany". Without
            // a value, the text serves for both.
            if (given && !shownText) {
                value = given;
            } else {
                appendTextContent(child, value, 0);
                value = collapseBlanks(value);
            }
            // The first selected option ends the search. With none selected the first option is
            // used, and with no options at all the result is empty.
            if (attribute(child.v.element, "selected"))
                return value;
            if (!first)
                first = value;
        }
        return first.value_or("");
    }

    HTMLDocument& _document;
    // Initialised from _document, which therefore has to be declared before it.
    std::string& _markup = _document._drawnMarkup;
    // Index of the form being walked, empty outside forms. element() sets and restores it.
    std::optional<size_t> _formIndex;
    size_t _elements = 0;
    bool _sawTitle = false;
    bool _inRawText = false;
};

HTMLDocument HTMLDocument::parse(std::string_view html)
{
    html = html.substr(0, std::min(html.size(), maximumBytes));
    // Works on the text already cut to maximumBytes, so the scan is bounded as well.
    html = html.substr(0, nestingBoundedLength(html, maximumDepth));

    // Parse errors are not kept: recording them copies the open elements each time, which
    // costs memory in the square of the nesting.
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    // Freeing with the default options is correct because the local ones differ only in the error
    // limit, not in the allocator. The deleter is a plain function pointer, so the lambda cannot
    // capture them.
    std::unique_ptr<GumboOutput, void (*)(GumboOutput*)> output(
        gumbo_parse_with_options(&options, html.data(), html.size()),
        [](GumboOutput* parsed) { gumbo_destroy_output(&kGumboDefaultOptions, parsed); });

    HTMLDocument document;
    // Leaves an eighth more than the input for escapes and marks, to save reallocations; the
    // markup may still grow beyond it.
    document._drawnMarkup.reserve(html.size() + html.size() / 8);
    // Without a parse result the document comes back empty rather than as an error.
    if (output)
        Builder(document).walk(*output->document, 0);
    return document;
}

// Compares exactly, so case matters.
bool HTMLDocument::hasAnchor(std::string_view name) const
{
    return std::find(_anchors.begin(), _anchors.end(), name) != _anchors.end();
}

std::string shownFieldText(std::string_view value, bool secure)
{
    if (value.empty())
        return "\xC2\xA0";
    if (!secure)
        return std::string(value);
    std::string bullets;
    // Steps by characters, not bytes, so "né" with its three bytes gives two bullets. The loop
    // relies on characterLength() returning at least 1.
    for (size_t i = 0; i < value.size(); i += ui::characterLength(static_cast<unsigned char>(value[i])))
        bullets += "\xE2\x80\xA2";
    return bullets;
}

std::string lowercased(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// A blank is only noted when met and is written before the next visible character. Leading and
// trailing blanks thus vanish: "  a \n b " becomes "a b". Non-breaking spaces are not among the
// blanks and stay.
std::string collapseBlanks(std::string_view text)
{
    std::string collapsed;
    collapsed.reserve(text.size());
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            blank = !collapsed.empty();
            continue;
        }
        if (blank)
            collapsed += ' ';
        blank = false;
        collapsed += c;
    }
    return collapsed;
}

std::optional<double> viewportWidth(std::string_view content, double deviceWidth)
{
    // "width=device-width, initial-scale=1" or "width=600"; items are split at commas or
    // semicolons, names and values compared without case.
    size_t start = 0;
    // The last item sets end to the size, so start moves one past it and the loop ends. Empty
    // content gets a single pass and finds nothing.
    while (start <= content.size()) {
        size_t end = content.find_first_of(",;", start);
        if (end == std::string_view::npos)
            end = content.size();
        const std::string item = lowercased(collapseBlanks(content.substr(start, end - start)));
        if (const size_t equals = item.find('='); equals != std::string::npos) {
            const std::string name = collapseBlanks(item.substr(0, equals));
            const std::string value = collapseBlanks(item.substr(equals + 1));
            // The first width decides: if it is unusable, the result is empty and later items are
            // not looked at.
            if (name == "width") {
                if (value == "device-width")
                    return deviceWidth;
                double width = 0;
                const auto [ptr, error] = std::from_chars(value.data(), value.data() + value.size(), width);
                // Only the start of the value has to be a number, so "600px" gives 600. Widths
                // outside 1 to 10000 are refused.
                if (error == std::errc() && width >= 1 && width <= 10000)
                    return width;
                return std::nullopt;
            }
        }
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace web
