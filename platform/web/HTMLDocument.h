#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace web {

struct HTMLLink {
    std::string href;
    // The link's text with blanks collapsed, else the text of its pictures' "alt".
    std::string text;
};

struct HTMLFormField {
    std::string name;
    // The initial value.
    std::string value;
    // The text field of the document that the reader types this value into, if any.
    std::optional<size_t> textField;
};

// A field the reader can type into: a text-like input or a textarea that is neither
// disabled nor readonly.
struct HTMLTextField {
    std::string initialValue;
    // A textarea: the return key adds a line break instead of submitting.
    bool multiline = false;
    // A password field: drawn as bullets.
    bool secure = false;
    // The form that Return in a single-line field submits.
    std::optional<size_t> form;
};

struct HTMLForm {
    std::string action;
    // "GET" or "POST".
    std::string method = "GET";
    // The fields a submission sends, in document order, with their initial values.
    std::vector<HTMLFormField> fields;
};

struct HTMLMetaRefresh {
    double delay = 0;
    // Empty: the page itself.
    std::string url;
};

// One HTML page as the web view needs it: parsed as browsers parse (HTML5), it answers the
// title, the base reference, links, frames, forms, the meta refresh, the linked style
// sheets and the viewport, and gives the markup that the page is drawn from. That markup is
// bounded (nesting, size, elements), carries no script, and marks each link and submit
// control with its index so that a tap on the drawn page finds them. Any bytes give a
// document; nothing here runs or loads anything.
class HTMLDocument {
public:
    // The deepest nesting of elements kept, the largest text read and the most elements
    // drawn: a page beyond them is cut there, so that nothing it holds can make parsing,
    // layout or drawing run without bound.
    static constexpr size_t maximumDepth = 128;
    static constexpr size_t maximumBytes = 4u << 20;
    static constexpr size_t maximumElements = 60000;

    // Names of the marking attributes of the drawn markup.
    static constexpr const char* linkAttribute = "data-web-link";
    static constexpr const char* formAttribute = "data-web-form";
    // Form controls are drawn as boxes with this attribute ("field", "button", "check").
    static constexpr const char* controlAttribute = "data-web-control";
    // Text fields are marked with their index among the document's text fields; their
    // drawn text is the field's shown text.
    static constexpr const char* textFieldAttribute = "data-web-text-field";

    static HTMLDocument parse(std::string_view html);

    // Entities decoded, blanks collapsed and trimmed.
    const std::string& title() const { return _title; }
    const std::optional<std::string>& baseHref() const { return _baseHref; }
    const std::vector<HTMLLink>& links() const { return _links; }
    const std::vector<std::string>& frameSources() const { return _frameSources; }
    const std::vector<HTMLForm>& forms() const { return _forms; }
    const std::vector<HTMLTextField>& textFields() const { return _textFields; }
    const std::optional<HTMLMetaRefresh>& metaRefresh() const { return _metaRefresh; }
    const std::vector<std::string>& stylesheetHrefs() const { return _stylesheetHrefs; }
    // The content of the meta viewport, when the page has one.
    const std::optional<std::string>& viewport() const { return _viewport; }
    // Ids and anchor names, for fragment links.
    bool hasAnchor(std::string_view name) const;
    const std::string& drawnMarkup() const { return _drawnMarkup; }

    class Builder;

private:
    std::string _title;
    std::optional<std::string> _baseHref;
    std::vector<HTMLLink> _links;
    std::vector<std::string> _frameSources;
    std::vector<HTMLForm> _forms;
    std::vector<HTMLTextField> _textFields;
    std::optional<HTMLMetaRefresh> _metaRefresh;
    std::vector<std::string> _stylesheetHrefs;
    std::optional<std::string> _viewport;
    std::vector<std::string> _anchors;
    std::string _drawnMarkup;
};

// What a text field with that value shows: its text, a bullet per character for a
// password, and a no-break space when it is empty, so that the field keeps a line's height.
std::string shownFieldText(std::string_view value, bool secure);

// Blanks (space, tab, line breaks) collapsed to one space and trimmed.
std::string collapseBlanks(std::string_view text);
// ASCII letters in lower case, as HTML compares names and MIME types.
std::string lowercased(std::string_view text);

// The layout width that a meta viewport content asks for: "width=N" gives N, and
// "width=device-width" the device's width; nothing when it names no width.
std::optional<double> viewportWidth(std::string_view content, double deviceWidth);

} // namespace web
