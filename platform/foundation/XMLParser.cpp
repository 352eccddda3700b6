#include "platform/foundation/XMLParser.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <climits>
#include <cstdarg>
#include <cstring>
#include <exception>
#include <memory>

namespace foundation {

namespace {

struct ParserContextDeleter {
    void operator()(xmlParserCtxt* context) const
    {
        // A document type declaration makes libxml2 keep its declarations in a document
        // of its own even in event mode; that document is the caller's to free.
        if (context->myDoc)
            xmlFreeDoc(context->myDoc);
        context->myDoc = nullptr;
        xmlFreeParserCtxt(context);
    }
};
using ParserContext = std::unique_ptr<xmlParserCtxt, ParserContextDeleter>;

// What the C callbacks reach through libxml2's user data pointer.
struct ParseRun {
    explicit ParseRun(XMLParserDelegate& delegate) : delegate(delegate) {}

    XMLParserDelegate& delegate;
    xmlParserCtxt* context = nullptr;
    std::optional<Error> error;
    // A delegate that throws must not unwind through libxml2's C frames: the exception is
    // held, the parse stopped, and the exception rethrown once libxml2 has returned.
    std::exception_ptr exception;

    template <typename Call>
    void deliver(Call&& call)
    {
        if (exception || error)
            return;
        try {
            call();
        } catch (...) {
            exception = std::current_exception();
            xmlStopParser(context);
        }
    }
};

ParseRun& runOf(void* user) { return *static_cast<ParseRun*>(user); }

std::string_view textOf(const xmlChar* text, int length)
{
    return {reinterpret_cast<const char*>(text), size_t(length)};
}

std::string stringOf(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

void startDocument(void* user)
{
    auto& run = runOf(user);
    run.deliver([&] { run.delegate.parserDidStartDocument(); });
}

void startElement(void* user, const xmlChar* name, const xmlChar** attributes)
{
    auto& run = runOf(user);
    run.deliver([&] {
        Dictionary attributeDictionary;
        for (size_t i = 0; attributes && attributes[i]; i += 2)
            attributeDictionary.set(stringOf(attributes[i]), Value(attributes[i + 1] ? stringOf(attributes[i + 1]) : ""));
        run.delegate.didStartElement(stringOf(name), attributeDictionary);
    });
}

void endElement(void* user, const xmlChar* name)
{
    auto& run = runOf(user);
    run.deliver([&] { run.delegate.didEndElement(stringOf(name)); });
}

void characters(void* user, const xmlChar* text, int length)
{
    auto& run = runOf(user);
    run.deliver([&] { run.delegate.foundCharacters(textOf(text, length)); });
}

void cdataBlock(void* user, const xmlChar* bytes, int length)
{
    auto& run = runOf(user);
    run.deliver([&] { run.delegate.foundCDATA(textOf(bytes, length)); });
}

// Only the entities XML predefines exist (libxml2 resolves those itself); a document's own
// declarations are never recorded, so a reference to one is an error, not an expansion.
xmlEntity* noEntity(void*, const xmlChar*) { return nullptr; }

void ignoreWarning(void*, const char*, ...) {}

void reportError(void* user, const char*, ...)
{
    auto& run = runOf(user);
    if (run.error || run.exception)
        return;
    const xmlError* last = xmlCtxtGetLastError(run.context);
    int code = last ? last->code : XML_ERR_INTERNAL_ERROR;
    std::string message = last && last->message ? last->message : "XML error";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    Dictionary userInfo;
    if (last) {
        userInfo.set("line", Value(last->line));
        userInfo.set("column", Value(last->int2));
    }
    run.error = Error(XMLParserErrorDomain, code, message, Value(std::move(userInfo)));
    xmlStopParser(run.context);
    try {
        run.delegate.parseErrorOccurred(*run.error);
    } catch (...) {
        run.exception = std::current_exception();
    }
}

xmlSAXHandler eventHandler()
{
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    // Not XML_SAX2_MAGIC: the first-version callbacks give names as written and attributes
    // as name/value pairs, which is what the delegate reports.
    handler.initialized = 0;
    handler.startDocument = startDocument;
    handler.startElement = startElement;
    handler.endElement = endElement;
    handler.characters = characters;
    handler.ignorableWhitespace = characters;
    handler.cdataBlock = cdataBlock;
    handler.getEntity = noEntity;
    handler.getParameterEntity = noEntity;
    handler.warning = ignoreWarning;
    handler.error = reportError;
    handler.fatalError = reportError;
    return handler;
}

} // namespace

bool XMLParser::parse(XMLParserDelegate& delegate)
{
    _parserError.reset();
    ParseRun run(delegate);
    if (_bytes.size() > size_t(INT_MAX)) {
        _parserError = Error(XMLParserErrorDomain, XML_ERR_INTERNAL_ERROR, "document too large");
        delegate.parseErrorOccurred(*_parserError);
        return false;
    }

    xmlInitParser();
    auto handler = eventHandler();
    ParserContext context(xmlCreatePushParserCtxt(&handler, &run, nullptr, 0, nullptr));
    if (!context) {
        _parserError = Error(XMLParserErrorDomain, XML_ERR_NO_MEMORY, "cannot create an XML parser");
        delegate.parseErrorOccurred(*_parserError);
        return false;
    }
    run.context = context.get();
    // Entities are "substituted" so that attribute values arrive decoded; with no entity
    // but the predefined ones, and no network, that substitutes nothing else.
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_NOENT);
    xmlParseChunk(context.get(), _bytes.data(), int(_bytes.size()), 1);
    bool wellFormed = context->wellFormed && !run.error;
    context.reset();

    if (run.exception)
        std::rethrow_exception(run.exception);
    _parserError = std::move(run.error);
    return wellFormed && !_parserError;
}

} // namespace foundation
