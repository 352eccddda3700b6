#pragma once

#include "platform/foundation/XMLParser.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// Rewrites a piece of well-formed HTML (markup that an XML parser accepts) tag by tag:
// blocks registered per tag name may change a start tag's attributes, put text before a
// start tag, or replace an end tag. Tag names are matched without regard to ASCII case;
// the written tags keep the case of the text. Synchronous; one run at a time.
class ZNHTMLFilter : private foundation::XMLParserDelegate {
public:
    // Gets the element name as written and may change its attributes.
    using FilteringBlock = std::function<void(const std::string& elementName, foundation::Dictionary& attributes)>;
    // Gets the lower-case element name; what it returns is written before the start tag.
    using BeforeStartTagBlock = std::function<std::optional<std::string>(const std::string& tagName)>;
    // Gets the lower-case element name; what it returns is written in place of the end tag.
    using EndingTagBlock = std::function<std::optional<std::string>(const std::string& tagName)>;

    // Runs after the blocks registered earlier for the same tags.
    void addFilteringBlock(FilteringBlock block, const std::vector<std::string>& tags);
    // Replaces the tag's earlier block; an empty block removes it.
    void setBeforeStartTagBlock(BeforeStartTagBlock block, const std::string& tag);
    void setEndingTagBlock(EndingTagBlock block, const std::string& tag);

    const std::string& originalHTML() const { return _originalHTML; }
    void setOriginalHTML(std::string originalHTML) { _originalHTML = std::move(originalHTML); }

    // Runs the filter over the original HTML. Markup that is not well-formed XML (HTML's
    // named entities included) ends the run at the error, which is logged; the text
    // written up to there is returned.
    std::string filteredHTML();

private:
    void parserDidStartDocument() override;
    void didStartElement(const std::string& elementName, const foundation::Dictionary& attributes) override;
    void didEndElement(const std::string& elementName) override;
    void foundCharacters(std::string_view text) override;
    void foundCDATA(std::string_view bytes) override;
    void parseErrorOccurred(const foundation::Error& error) override;

    std::string _filteredHTML;
    // Elements started and not yet ended: text is written only inside one.
    size_t _openElements = 0;
    std::unordered_map<std::string, std::vector<FilteringBlock>> _filteringBlocks;
    std::unordered_map<std::string, BeforeStartTagBlock> _beforeStartTagBlocks;
    std::unordered_map<std::string, EndingTagBlock> _endingTagBlocks;
    std::string _originalHTML;
};
