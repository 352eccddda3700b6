/*
 * Writes each line to standard error and, while at least one capture is alive, also to one
 * process-wide list guarded by a mutex. Nested captures share that list: an inner one also sees
 * what was logged since the outermost began.
 */
#include "platform/foundation/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace foundation {

namespace {

struct Captures {
    std::mutex mutex;
    int active = 0;
    std::vector<std::string> lines;
};

Captures& captures()
{
    static Captures instance;
    return instance;
}

} // namespace

void log(std::string_view line)
{
    auto& state = captures();
    {
        std::lock_guard lock(state.mutex);
        if (state.active > 0)
            state.lines.emplace_back(line);
    }
    // The precision bounds the output, since a view need not end in a null character.
    std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
}

LogCapture::LogCapture()
{
    auto& state = captures();
    std::lock_guard lock(state.mutex);
    // Only the outermost capture starts with an empty list.
    if (state.active++ == 0)
        state.lines.clear();
}

LogCapture::~LogCapture()
{
    auto& state = captures();
    std::lock_guard lock(state.mutex);
    --state.active;
}

std::vector<std::string> LogCapture::lines() const
{
    auto& state = captures();
    std::lock_guard lock(state.mutex);
    return state.lines;
}

bool LogCapture::contains(std::string_view fragment) const
{
    auto all = lines();
    return std::any_of(all.begin(), all.end(),
        [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

} // namespace foundation
