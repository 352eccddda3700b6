/*
 * Feeds short XML strings to foundation::XMLParser and checks the sequence of callbacks that
 * reaches the delegate. RecordingDelegate turns callbacks into lines of text, so a test can
 * compare them with an expected list after parse() returns. The outcome is read from three places
 * that have to agree: the return value of parse(), parserError() and the recorded events. The
 * later tests cover hostile entity declarations and a delegate that throws in the middle of a
 * document.
 */
#include "platform/foundation/XMLParser.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Writes every event as one line, adjacent text pieces joined, so a test compares the
// whole sequence at once.
class RecordingDelegate : public foundation::XMLParserDelegate {
public:
    std::vector<std::string> events;
    int errors = 0;
    std::optional<foundation::Error> error;

    void parserDidStartDocument() override { events.push_back("document"); }
    void didStartElement(const std::string& name, const foundation::Dictionary& attributes) override
    {
        std::string line = "start " + name;
        for (const auto& [key, value] : attributes.entries())
            line += " " + key + "=" + value.stringValue();
        events.push_back(line);
    }
    void didEndElement(const std::string& name) override { events.push_back("end " + name); }
    void foundCharacters(std::string_view text) override { appendText("text ", text); }
    void foundCDATA(std::string_view bytes) override { appendText("cdata ", bytes); }
    void parseErrorOccurred(const foundation::Error& parseError) override
    {
        ++errors;
        error = parseError;
        events.push_back("error");
    }

private:
    void appendText(const std::string& kind, std::string_view text)
    {
        // A parser may hand over one run of text in pieces, for example around an entity. Joining
        // happens just when the last event is of the same kind, so "Hello " and "<" become one
        // line, while CDATA after text starts its own.
        if (!events.empty() && events.back().starts_with(kind))
            events.back() += text;
        else
            events.push_back(kind + std::string(text));
    }
};

using Events = std::vector<std::string>;

} // namespace

TEST(XMLParser, ReportsElementsAttributesAndTextInDocumentOrder)
{
    // References are decoded in text and in attribute values: &#114; is "r", which completes
    // "world", and &#34; is a double quote. Inside CDATA the same syntax stays as written.
    foundation::XMLParser parser(
        R"(<p class="a &amp; b" id='x&#34;&lt;'>Hello &lt;<b:x>wo&#114;ld</b:x> again<![CDATA[<i>&amp;</i>]]><br/></p>)");
    RecordingDelegate delegate;
    EXPECT_TRUE(parser.parse(delegate));
    EXPECT_FALSE(parser.parserError());
    EXPECT_EQ(delegate.events, (Events{
        "document",
        "start p class=a & b id=x\"<",
        "text Hello <",
        "start b:x",
        "text world",
        "end b:x",
        "text  again",
        "cdata <i>&amp;</i>",
        "start br",
        "end br",
        "end p",
    }));
}

TEST(XMLParser, StopsAtTheFirstErrorAndReportsItOnce)
{
    struct Case { const char* text; Events before; };
    // Each list holds what must arrive before the error; the loop adds the "error" line itself.
    // Events already sent are not taken back, so the text before an undefined entity or a wrong
    // end tag still counts.
    const Case cases[] = {
        {"<p>a</p><q>b</q>", {"document", "start p", "text a", "end p"}},
        {"<p>a&nbsp;b</p>", {"document", "start p", "text a"}},
        {"<p><b>x</p></b>", {"document", "start p", "start b", "text x"}},
        {"<p a=1>x</p>", {"document"}},
        {"", {}},
        {"plain text", {"document"}},
        {"<p>caf\xe9</p>", {"document", "start p", "text caf"}},
    };
    for (const auto& c : cases) {
        foundation::XMLParser parser(c.text);
        RecordingDelegate delegate;
        EXPECT_FALSE(parser.parse(delegate)) << c.text;
        // Stops the test here on failure, because the next lines dereference the error.
        ASSERT_TRUE(parser.parserError()) << c.text;
        EXPECT_EQ(parser.parserError()->domain(), foundation::XMLParserErrorDomain);
        EXPECT_NE(parser.parserError()->code(), 0);
        EXPECT_EQ(delegate.errors, 1) << c.text;
        auto expected = c.before;
        expected.push_back("error");
        EXPECT_EQ(delegate.events, expected) << c.text;
    }
}

// Replies come from outside: nothing in a document may read files, reach the network
// or expand into more than the document holds.
TEST(XMLParser, NeitherReadsNorExpandsEntities)
{
    testing_support::TemporaryFolder folder;
    auto secret = folder.path() / "secret.txt";
    // The temporary stream closes at the end of this statement, so the content is on disk before a
    // parser runs.
    std::ofstream(secret) << "SECRET";
    // In the last document &c; stands for 10 b, each b for 10 a, and each a for 10 letters: 1000
    // characters from one reference.
    const std::string documents[] = {
        "<!DOCTYPE p [<!ENTITY e SYSTEM \"file://" + secret.string() + "\">]><p>&e;</p>",
        "<!DOCTYPE p [<!ENTITY % e SYSTEM \"file://" + secret.string() + "\"> %e;]><p>x</p>",
        "<!DOCTYPE p SYSTEM \"file://" + secret.string() + "\"><p a=\"&e;\">x</p>",
        "<!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><p>&c;</p>",
    };
    for (const auto& document : documents) {
        foundation::XMLParser parser(document);
        RecordingDelegate delegate;
        // The result is ignored on purpose: rejecting the document and skipping the entity are
        // both acceptable, as long as no event carries the content.
        parser.parse(delegate);
        for (const auto& event : delegate.events) {
            EXPECT_EQ(event.find("SECRET"), std::string::npos) << document;
            EXPECT_EQ(event.find("aaaaaaaaaa"), std::string::npos) << document;
        }
    }
}

TEST(XMLParser, RethrowsADelegateExceptionAfterStopping)
{
    struct ThrowingDelegate : RecordingDelegate {
        void didEndElement(const std::string&) override { throw std::runtime_error("delegate failed"); }
    } delegate;
    foundation::XMLParser parser("<p><b>x</b>y</p>");
    EXPECT_THROW(parser.parse(delegate), std::runtime_error);
    // The exception leaves at </b>, so neither "y" nor an error event may follow.
    EXPECT_EQ(delegate.events.back(), "text x");
}
