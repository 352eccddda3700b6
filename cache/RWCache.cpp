#include "cache/RWCache.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

#include <cstdint>
#include <set>

namespace {

// The files outlive the process, so their names need a hash that is the same in every
// run and every build (std::hash promises neither): 64-bit FNV-1a.
uint64_t stableHash(std::string_view key)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : key) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Part files of a download that the process did not live to finish; no download of this
// run has written one yet when the folder is first prepared.
void removeStalePartFiles(const std::filesystem::path& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".part" && entry.is_regular_file(error))
            foundation::files::remove(entry.path());
    }
}

} // namespace

std::filesystem::path RWCache::localDocumentsFilePath()
{
    auto documents = foundation::Container::current().documents();
    foundation::files::createDirectories(documents);
    return documents;
}

RWCache::RWCache(std::filesystem::path cacheDirectory) : _cacheDirectory(std::move(cacheDirectory))
{
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(_cacheDirectory, error))) {
        foundation::log("RWCache: create: {}", _cacheDirectory.string());
        foundation::files::createDirectories(_cacheDirectory);
    }
}

RWCache RWCache::localDocumentsCache()
{
    return RWCache(localDocumentsFilePath());
}

bool RWCache::prepareFolderForWriting() const
{
    if (_cacheDirectory.empty())
        return false;
    static std::set<std::filesystem::path> prepared;
    if (prepared.insert(_cacheDirectory.lexically_normal()).second)
        removeStalePartFiles(_cacheDirectory);
    return true;
}

bool RWCache::saveData(std::string_view data, std::string_view key, std::string_view extension)
{
    if (!prepareFolderForWriting())
        return false;
    const auto path = localPathWithKey(key, extension);
    foundation::files::remove(path);
    return foundation::files::writeAtomically(path, data);
}

std::optional<std::string> RWCache::dataForKey(std::string_view key, std::string_view extension) const
{
    return foundation::files::read(localPathWithKey(key, extension));
}

std::filesystem::path RWCache::localPathWithKey(std::string_view key, std::string_view) const
{
    if (_cacheDirectory.empty())
        return {};
    return _cacheDirectory / std::to_string(stableHash(key));
}

bool RWCache::isCached(std::string_view key, std::string_view extension) const
{
    return foundation::files::exists(localPathWithKey(key, extension));
}

void RWCache::removeCachedDataWithKey(std::string_view key, std::string_view extension)
{
    if (auto path = localPathWithKey(key, extension); !path.empty())
        foundation::files::remove(path);
}
