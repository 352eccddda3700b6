/*
 * Runs a Python script over a mail file, reads back the JSON it writes next to the message, and
 * gives nothing if either step fails.
 */
#include "tests/support/MailParsing.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"

#include "tests/support/RunProgram.h"

#include <cstdlib>

namespace testing_support {

std::optional<foundation::Value> parseMailWithPython(const std::filesystem::path& message)
{
    const char* source = std::getenv("KESTRAVA_SOURCE_DIR");
    auto script = std::filesystem::path(source ? source : ".") / "tests/support/parse-mail.py";
    // The suffix is appended to the full name, so a.eml gives a.eml.parsed.json and the message
    // itself is not overwritten.
    auto output = std::filesystem::path(message).concat(".parsed.json");
    if (runProgram({ "python3", script.string(), message.string(), output.string() }) != 0)
        return std::nullopt;
    auto text = foundation::files::read(output);
    foundation::files::remove(output);
    if (!text)
        return std::nullopt;
    return foundation::parseJSON(*text, 8);
}

} // namespace testing_support
