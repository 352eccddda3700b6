#include "platform/sdk/AnalyticsHitQueue.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace sdk {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return _fd; }
    // Closes now, so that a failure to close (data that did not reach the disk) is seen.
    bool close()
    {
        int fd = _fd;
        _fd = -1;
        return ::close(fd) == 0;
    }

private:
    int _fd;
};

// Returns 0 or the system's error number.
int writeAll(int fd, const std::string& bytes)
{
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        written += size_t(n);
    }
    return 0;
}

// Appends whole lines or nothing: a failed write is cut back to the old end of the file, so
// that a later dispatch of the same hits neither doubles nor breaks a line. A file whose last
// line was cut short (the process ended during a write) gets a line break first, so that
// the new lines stay readable. Returns 0 or the system's error number.
int appendLines(const std::filesystem::path& path, std::string lines)
{
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    if (file.get() < 0)
        return errno;
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return errno;
    if (!S_ISREG(status.st_mode))
        return EISDIR;
    off_t oldEnd = status.st_size;
    char last = '\n';
    if (oldEnd > 0) {
        ssize_t n = ::pread(file.get(), &last, 1, oldEnd - 1);
        if (n != 1)
            return n < 0 ? errno : EIO;
    }
    if (last != '\n')
        lines.insert(lines.begin(), '\n');
    if (int error = writeAll(file.get(), lines)) {
        (void)::ftruncate(file.get(), oldEnd);
        return error;
    }
    return file.close() ? 0 : errno;
}

} // namespace

std::filesystem::path AnalyticsHitQueue::eventsFile()
{
    return foundation::Container::current().library() / "Analytics" / "events.jsonl";
}

void AnalyticsHitQueue::enqueue(foundation::Dictionary hit)
{
    std::optional<foundation::Error> error;
    auto line = writeJSON(foundation::Value(std::move(hit)), &error);
    if (!line) {
        foundation::log("analytics: hit dropped: {}", error ? error->description() : "not JSON");
        return;
    }
    if (_debug)
        foundation::log("analytics hit queued: {}", *line);
    _pending.push_back(std::move(*line));
}

bool AnalyticsHitQueue::dispatch()
{
    if (_pending.empty())
        return true;
    std::string lines;
    for (const auto& line : _pending) {
        lines += line;
        lines += '\n';
    }
    auto path = eventsFile();
    foundation::files::createDirectories(path.parent_path());
    if (int error = appendLines(path, std::move(lines))) {
        foundation::log("analytics: could not write {} hits to {} ({}); they stay queued", _pending.size(),
            path.string(), std::strerror(error));
        return false;
    }
    if (_debug)
        foundation::log("analytics: dispatched {} hits", _pending.size());
    _pending.clear();
    return true;
}

} // namespace sdk
