#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// Free-form debug lines to standard error. Never pass secrets (keys, tokens, passwords,
// e-mail addresses) to it.
void log(std::string_view line);

template <typename... Args>
void log(fmt::format_string<Args...> format, Args&&... args)
{
    log(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
}

// While alive, collects every logged line (they still go to standard error), so a test
// can check what was logged. Captures nest; thread-safe.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(std::string_view fragment) const;
};

} // namespace foundation
