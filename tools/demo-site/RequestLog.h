#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

namespace demosite {

// One line per request, written to the console and, when a folder is given, appended to
// "demo-site.log" in it, so that a person can follow what the reader sent. The server's
// threads write concurrently; each line is written whole.
class RequestLog {
public:
    // Null, with `error` set, when the log file cannot be opened.
    static std::shared_ptr<RequestLog> open(std::ostream& console, const std::filesystem::path* folder,
        std::string& error);

    void write(const std::string& line);
    const std::filesystem::path& filePath() const { return _filePath; }

    // The text with control characters and backslashes written as \xNN, so that one
    // request stays one line whatever its fields hold.
    static std::string printable(const std::string& text);

private:
    explicit RequestLog(std::ostream& console) : _console(console) { }

    std::mutex _mutex;
    std::ostream& _console;
    std::ofstream _file;
    std::filesystem::path _filePath;
};

} // namespace demosite
