/*
 * Copies log lines to a console stream and, if one was opened, to a file, flushing after each line
 * so that both can be followed live. A file problem surfaces in open, before any line is written.
 * Escaping is a separate step: write does not call printable, so text that may hold line breaks
 * has to go through it first.
 */
#include "tools/demo-site/RequestLog.h"

#include <cstdio>
#include <system_error>

namespace demosite {

std::shared_ptr<RequestLog> RequestLog::open(std::ostream& console, const std::filesystem::path* folder,
    std::string& error)
{
    std::shared_ptr<RequestLog> log(new RequestLog(console));
    if (!folder)
        return log;
    std::error_code failure;
    // A failure here is not fatal by itself; opening the file decides, and this reason is only
    // added to its message.
    std::filesystem::create_directories(*folder, failure);
    log->_filePath = *folder / "demo-site.log";
    log->_file.open(log->_filePath, std::ios::app | std::ios::binary);
    if (!log->_file) {
        error = "cannot open the log file " + log->_filePath.string()
            + (failure ? " (" + failure.message() + ")" : std::string());
        return nullptr;
    }
    return log;
}

void RequestLog::write(const std::string& line)
{
    std::lock_guard lock(_mutex);
    _console << line << '\n' << std::flush;
    if (_file.is_open())
        _file << line << '\n' << std::flush;
}

std::string RequestLog::printable(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    // Unsigned, so that bytes from 0x80 up do not turn negative and count as control characters:
    // UTF-8 passes unchanged, while a newline becomes \x0a.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            result += escaped;
        } else {
            result += static_cast<char>(c);
        }
    }
    return result;
}

} // namespace demosite
