#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

inline constexpr const char* XMLParserErrorDomain = "XMLParserErrorDomain";

// What the parser reports while it reads. Element names are the qualified names as
// written in the text (no namespace processing); attribute values and text arrive with
// character references and the predefined entities decoded. Text may come in several
// pieces.
class XMLParserDelegate {
public:
    virtual ~XMLParserDelegate() = default;
    virtual void parserDidStartDocument() {}
    // The attributes in the order of the text, each a string value.
    virtual void didStartElement(const std::string& /*elementName*/, const Dictionary& /*attributes*/) {}
    virtual void didEndElement(const std::string& /*elementName*/) {}
    virtual void foundCharacters(std::string_view /*text*/) {}
    virtual void foundCDATA(std::string_view /*bytes*/) {}
    // Called once, for the first error; nothing else is reported after it.
    virtual void parseErrorOccurred(const Error& /*error*/) {}
};

// An event-driven parser of one XML document held in memory. The document must be
// well-formed: the first error ends the parse. Nothing outside the text is ever read (no
// external DTD or entities) and entities the document declares are not expanded, so no
// input can make the parser reach the network or the file system or blow up in size.
class XMLParser {
public:
    explicit XMLParser(std::string bytes) : _bytes(std::move(bytes)) {}

    // Parses synchronously, reporting to the delegate for the duration of the call. True
    // when the whole document was well-formed.
    bool parse(XMLParserDelegate& delegate);
    // The error that ended the latest parse.
    const std::optional<Error>& parserError() const { return _parserError; }

private:
    std::string _bytes;
    std::optional<Error> _parserError;
};

} // namespace foundation
