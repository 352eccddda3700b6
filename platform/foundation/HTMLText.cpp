/*
 * Alternates between runs of text and tags: the run up to the next "<" is decoded and appended,
 * then the name of the tag decides whether a picture mark, a line end or nothing follows. The
 * append helpers look at the last character already written, so blanks collapse across dropped
 * tags too, and the result never starts with a blank or a line end.
 */
#include "platform/foundation/HTMLText.h"

#include "platform/foundation/HTMLCharacterReferences.h"

#include <algorithm>
#include <cctype>

namespace foundation {

namespace {

std::string lowerTagName(std::string_view tag)
{
    // Skipping the slash gives "p" for both "<p>" and "</p>", so either one ends a line.
    size_t start = tag.starts_with('/') ? 1 : 0;
    size_t end = start;
    while (end < tag.size() && std::isalnum(static_cast<unsigned char>(tag[end])))
        ++end;
    std::string name(tag.substr(start, end - start));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

bool endsLine(const std::string& name)
{
    static constexpr std::string_view blocks[] = { "br", "p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "li", "tr" };
    return std::find(std::begin(blocks), std::end(blocks), name) != std::end(blocks);
}

void appendBlank(std::string& text)
{
    if (!text.empty() && text.back() != ' ' && text.back() != '\n')
        text += ' ';
}

// A run of text between tags: references decoded, blanks collapsed.
void appendText(std::string& text, std::string_view run)
{
    // The tags were cut out of the raw text before this, so a "<" decoded here stays text. Blanks
    // written as references ("&#10;") collapse like the others.
    for (char c : foundation::decodeHTMLCharacterReferences(run)) {
        if (std::isspace(static_cast<unsigned char>(c)))
            appendBlank(text);
        else
            text += c;
    }
}

void appendLineEnd(std::string& text)
{
    // Trailing blanks go first, so "a <br>" gives "a" and a line end. A second line end in a row
    // adds nothing, hence no empty lines.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (!text.empty() && text.back() != '\n')
        text += '\n';
}

} // namespace

std::string textOfHTML(std::string_view html)
{
    std::string text;
    size_t index = 0;
    while (index < html.size()) {
        auto open = html.find('<', index);
        appendText(text, html.substr(index, open == std::string_view::npos ? std::string_view::npos : open - index));
        if (open == std::string_view::npos)
            break;
        auto close = html.find('>', open);
        // A "<" that no ">" follows ends the text; the rest is dropped.
        if (close == std::string_view::npos)
            break;
        auto name = lowerTagName(html.substr(open + 1, close - open - 1));
        if (name == "img") {
            appendBlank(text);
            text += "[image]";
        } else if (endsLine(name)) {
            appendLineEnd(text);
        }
        index = close + 1;
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    return text;
}

} // namespace foundation
