#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>

namespace net {

// Where a download's body goes while it arrives: a temporary file beside the destination,
// made with the first byte and moved onto the destination only once the transfer has
// completed, so the destination never holds a partial body. Network thread only.
class DownloadFile {
public:
    explicit DownloadFile(std::filesystem::path destination) : _destination(std::move(destination)) {}
    ~DownloadFile() { discard(); }
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    bool write(const char* data, size_t length);
    // Replaces the destination with what was written; a body without bytes leaves the
    // destination as it was.
    bool moveIntoPlace();
    // Removes what was written.
    void discard();

private:
    void close();

    std::filesystem::path _destination;
    std::filesystem::path _temporaryPath;
    std::FILE* _file = nullptr;
};

} // namespace net
