/*
 * Copies the original HTML to an output string while an XML parser walks it, changing tags on the
 * way. filteredHTML resets the output and the depth count, then parses synchronously with this
 * object as delegate. The parser's callbacks append to the one output string in document order, so
 * what a block returns lands exactly where its tag stands. Blocks are stored and looked up under
 * lower-case names.
 */
#include "core/ZNHTMLFilter.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/StringCase.h"

namespace {

// Text must be escaped on the way out, or a literal & or < would be read as markup. Quotes matter
// only inside attributes, which are written between double quotes: a<"b" becomes a&lt;"b" as text
// and a&lt;&quot;b&quot; as an attribute value.
void appendEscaped(std::string& out, std::string_view text, bool inAttribute)
{
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            if (inAttribute) {
                out += "&quot;";
                break;
            }
            [[fallthrough]];
        default: out += c;
        }
    }
}

} // namespace

void ZNHTMLFilter::addFilteringBlock(FilteringBlock block, const std::vector<std::string>& tags)
{
    if (!block)
        return;
    // Each listed tag gets its own copy of the block; a tag listed twice, even as A and a, runs it
    // twice.
    for (const auto& tag : tags)
        _filteringBlocks[foundation::asciiLowercase(tag)].push_back(block);
}

void ZNHTMLFilter::setBeforeStartTagBlock(BeforeStartTagBlock block, const std::string& tag)
{
    if (block)
        _beforeStartTagBlocks[foundation::asciiLowercase(tag)] = std::move(block);
    else
        _beforeStartTagBlocks.erase(foundation::asciiLowercase(tag));
}

void ZNHTMLFilter::setEndingTagBlock(EndingTagBlock block, const std::string& tag)
{
    if (block)
        _endingTagBlocks[foundation::asciiLowercase(tag)] = std::move(block);
    else
        _endingTagBlocks.erase(foundation::asciiLowercase(tag));
}

std::string ZNHTMLFilter::filteredHTML()
{
    _filteredHTML.clear();
    // A run that stopped at an error can leave elements open, so the count must not carry over.
    _openElements = 0;
    foundation::XMLParser parser(_originalHTML);
    parser.parse(*this);
    return _filteredHTML;
}

void ZNHTMLFilter::parserDidStartDocument()
{
    _filteredHTML.clear();
}

void ZNHTMLFilter::didStartElement(const std::string& elementName, const foundation::Dictionary& attributes)
{
    ++_openElements;
    auto tag = foundation::asciiLowercase(elementName);
    // Blocks are called through copies: a block may register or replace blocks, itself too.
    if (auto found = _beforeStartTagBlocks.find(tag); found != _beforeStartTagBlocks.end()) {
        auto before = found->second;
        if (auto text = before(tag))
            _filteredHTML += *text;
    }
    // The parser's attributes are const, so the blocks share one changeable copy, each seeing the
    // changes of those before it.
    auto filtered = attributes;
    if (auto found = _filteringBlocks.find(tag); found != _filteringBlocks.end()) {
        auto blocks = found->second;
        for (const auto& block : blocks)
            block(elementName, filtered);
    }
    _filteredHTML += '<';
    _filteredHTML += elementName;
    for (const auto& [name, value] : filtered.entries()) {
        _filteredHTML += ' ';
        _filteredHTML += name;
        _filteredHTML += "=\"";
        appendEscaped(_filteredHTML, value.stringValue(), true);
        _filteredHTML += "\" ";
    }
    _filteredHTML += '>';
}

void ZNHTMLFilter::didEndElement(const std::string& elementName)
{
    // The count is unsigned; going below zero would wrap to a huge value and let outside text
    // through.
    if (_openElements > 0)
        --_openElements;
    auto tag = foundation::asciiLowercase(elementName);
    if (auto found = _endingTagBlocks.find(tag); found != _endingTagBlocks.end()) {
        auto ending = found->second;
        if (auto text = ending(tag))
            _filteredHTML += *text;
        // A registered block suppresses the normal end tag even when it returns nothing, which is
        // how a tag's ending is dropped.
        return;
    }
    _filteredHTML += "</";
    _filteredHTML += elementName;
    _filteredHTML += '>';
}

void ZNHTMLFilter::foundCharacters(std::string_view text)
{
    if (_openElements > 0)
        appendEscaped(_filteredHTML, text, false);
}

void ZNHTMLFilter::foundCDATA(std::string_view bytes)
{
    // The section is written as ordinary escaped text, without its CDATA markers.
    if (_openElements > 0)
        appendEscaped(_filteredHTML, bytes, false);
}

void ZNHTMLFilter::parseErrorOccurred(const foundation::Error& error)
{
    foundation::log("ZNHTMLFilter: {}", error.description());
}
