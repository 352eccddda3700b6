/*
 * Collects a body in a temporary sibling file that is opened at the first write, then either moved
 * over the destination or removed.
 */
#include "platform/net/DownloadFile.h"

#include "platform/foundation/Files.h"

namespace net {

bool DownloadFile::write(const char* data, size_t length)
{
    if (!_file) {
        // A sibling lies in the destination's own directory, so the final move need not copy
        // between file systems.
        _temporaryPath = foundation::files::uniqueSibling(_destination, "download");
        _file = std::fopen(_temporaryPath.c_str(), "wb");
        if (!_file) {
            _temporaryPath.clear();
            return false;
        }
    }
    return std::fwrite(data, 1, length, _file) == length;
}

bool DownloadFile::moveIntoPlace()
{
    // Nothing was ever written, which counts as success.
    if (!_file)
        return true;
    const bool flushed = std::fflush(_file) == 0;
    close();
    if (!flushed || !foundation::files::move(_temporaryPath, _destination)) {
        discard();
        return false;
    }
    // The name now belongs to no file of ours; clearing it makes the destructor's discard() do
    // nothing.
    _temporaryPath.clear();
    return true;
}

void DownloadFile::discard()
{
    close();
    if (!_temporaryPath.empty()) {
        foundation::files::remove(_temporaryPath);
        _temporaryPath.clear();
    }
}

void DownloadFile::close()
{
    if (_file) {
        std::fclose(_file);
        _file = nullptr;
    }
}

} // namespace net
