#include "tests/support/MailParsing.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

std::optional<foundation::Value> parseMailWithPython(const std::filesystem::path& message)
{
    const char* source = std::getenv("KESTRAVA_SOURCE_DIR");
    auto script = std::filesystem::path(source ? source : ".") / "tests/support/parse-mail.py";
    auto output = std::filesystem::path(message).concat(".parsed.json");
    std::vector<std::string> arguments { "python3", script.string(), message.string(), output.string() };
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    auto text = foundation::files::read(output);
    foundation::files::remove(output);
    if (!text)
        return std::nullopt;
    return foundation::parseJSON(*text, 8);
}

} // namespace testing_support
