#include "platform/foundation/Files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <system_error>
#include <tuple>

namespace foundation::files {

namespace fs = std::filesystem;

namespace {

// Closes the descriptor when the scope ends, unless it was closed explicitly.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    bool close()
    {
        int result = ::close(fd);
        fd = -1;
        return result == 0;
    }
};

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(size_t(written));
    }
    return true;
}

// Makes the rename itself durable: without it a crash can bring back the old name.
void syncFolder(const fs::path& folder)
{
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.fd >= 0)
        ::fsync(directory.fd);
}

fs::path folderOf(const fs::path& path)
{
    auto folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Anything that cannot be looked at counts as something there.
bool somethingAt(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryUniqueLength = 6; // mkostemp's XXXXXX

// ".<name>.tmp-XXXXXX": what createTemporarySibling makes.
bool isTemporarySiblingName(const std::string& name)
{
    auto mark = name.rfind(kTemporaryMark);
    return name.size() > 1 && name[0] == '.' && mark != std::string::npos && mark > 1
        && name.size() == mark + kTemporaryMark.size() + kTemporaryUniqueLength;
}

// The temporary files of the atomic writes that run now, and the folders already rid of
// the temporary files that earlier processes, ended between write and rename, left.
class TemporarySiblings {
public:
    // Never destroyed: the network thread writes the cookie file while the process exits,
    // after the destructors of function statics made later than its exit handler ran.
    static TemporarySiblings& shared()
    {
        static auto* siblings = new TemporarySiblings;
        return *siblings;
    }

    // A fresh file beside `path`, created exclusively; its descriptor and name. The first
    // one in a folder in this run removes the folder's stale temporary files first.
    std::pair<int, fs::path> create(const fs::path& path)
    {
        auto folder = folderOf(path);
        std::string name = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
        std::error_code error;
        auto folderKey = fs::absolute(folder, error).lexically_normal();
        std::lock_guard lock(_mutex);
        if (_sweptFolders.insert(folderKey).second)
            removeStale(folder);
        int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            _live.insert(name);
        return {fd, fs::path(name)};
    }

    // The write is over: its temporary file is renamed or removed.
    void finished(const fs::path& temporary)
    {
        std::lock_guard lock(_mutex);
        _live.erase(temporary);
    }

private:
    void removeStale(const fs::path& folder)
    {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            std::error_code ignored;
            if (isTemporarySiblingName(entry.path().filename().string()) && !_live.count(entry.path())
                && entry.is_regular_file(ignored))
                fs::remove(entry.path(), ignored);
        }
    }

    std::mutex _mutex;
    std::set<fs::path> _live;
    std::set<fs::path> _sweptFolders;
};

// A temporary sibling for one write, forgotten when the write's scope ends.
struct TemporarySibling {
    int fd;
    fs::path path;
    explicit TemporarySibling(const fs::path& destination)
    {
        std::tie(fd, path) = TemporarySiblings::shared().create(destination);
    }
    ~TemporarySibling() { TemporarySiblings::shared().finished(path); }
    TemporarySibling(const TemporarySibling&) = delete;
    TemporarySibling& operator=(const TemporarySibling&) = delete;
};

bool copyThenReplace(const fs::path& from, const fs::path& to)
{
    TemporarySibling sibling(to);
    if (sibling.fd < 0)
        return false;
    ::close(sibling.fd);
    const auto& temporary = sibling.path;
    std::error_code error;
    fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::rename(temporary, to, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    fs::remove(from, error);
    return true;
}

} // namespace

bool exists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

std::optional<uint64_t> size(const fs::path& path)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    auto bytes = fs::file_size(path, error);
    if (error)
        return std::nullopt;
    return uint64_t(bytes);
}

bool createDirectories(const fs::path& path)
{
    std::error_code error;
    fs::create_directories(path, error);
    return fs::is_directory(path, error);
}

bool isWritableFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::optional<std::string> read(const fs::path& path)
{
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    std::string content;
    content.reserve(size_t(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t count = ::read(file.fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (count == 0)
            return content;
        content.append(buffer, size_t(count));
    }
}

bool writeAtomically(const fs::path& path, std::string_view bytes)
{
    TemporarySibling sibling(path);
    if (sibling.fd < 0)
        return false;
    const auto& temporary = sibling.path;
    Descriptor file(sibling.fd);
    bool written = writeAll(file.fd, bytes) && ::fsync(file.fd) == 0;
    written = file.close() && written;
    std::error_code error;
    if (written)
        fs::rename(temporary, path, error);
    if (!written || error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    syncFolder(folderOf(path));
    return true;
}

bool remove(const fs::path& path)
{
    std::error_code error;
    fs::remove_all(path, error);
    return !error && !somethingAt(path);
}

bool move(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (!error)
        return true;
    if (error == std::errc::cross_device_link && fs::is_regular_file(from, error))
        return copyThenReplace(from, to);
    return false;
}

fs::path uniqueSibling(const fs::path& path, std::string_view suffix)
{
    std::string base = path.string() + "." + std::string(suffix) + "-";
    for (uint64_t n = 1;; ++n) {
        fs::path candidate = base + std::to_string(n);
        std::error_code error;
        auto type = fs::symlink_status(candidate, error).type();
        if (type == fs::file_type::not_found)
            return candidate;
        // A name that cannot be looked at (too long, in a folder that may not be searched)
        // is so for every number: no name can be made there.
        if (error)
            return {};
    }
}

std::string safeFileName(std::string_view name)
{
    std::string result;
    result.reserve(name.size());
    for (char c : name) {
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '.' || c == '_' || c == '-';
        result += allowed ? c : '_';
    }
    if (result.empty() || result.front() == '.')
        result.insert(result.begin(), '_');
    return result;
}

} // namespace foundation::files
