#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// A folder of cache files. Its own keyed operations name a key's file by a hash of the key;
// the image download (RWSingleURLDownload) builds on the folder and names its files after
// URLs instead. Main thread only.
class RWCache {
public:
    // The application's documents folder, created with its parents when missing.
    static std::filesystem::path localDocumentsFilePath();

    // No folder: nothing is ever written or found, and file paths are empty.
    RWCache() = default;
    // Creates the folder (with its parents) when nothing exists at the path; a failure
    // shows in the later reads and writes.
    explicit RWCache(std::filesystem::path cacheDirectory);
    // A cache in the documents folder.
    static RWCache localDocumentsCache();
    virtual ~RWCache() = default;

    const std::filesystem::path& cacheDirectory() const { return _cacheDirectory; }
    void setCacheDirectory(std::filesystem::path cacheDirectory) { _cacheDirectory = std::move(cacheDirectory); }

    // The extension is accepted and ignored by every keyed operation: the key alone names
    // the file. The first write into a folder in a run removes the part files ("*.part")
    // that downloads cut off by an ended process left there.
    bool saveData(std::string_view data, std::string_view key, std::string_view extension);
    std::optional<std::string> dataForKey(std::string_view key, std::string_view extension) const;
    std::filesystem::path localPathWithKey(std::string_view key, std::string_view extension) const;
    bool isCached(std::string_view key, std::string_view extension) const;
    void removeCachedDataWithKey(std::string_view key, std::string_view extension);

protected:
    // Before a write: false without a folder; removes the folder's stale part files the
    // first time in this run.
    bool prepareFolderForWriting() const;

private:
    std::filesystem::path _cacheDirectory;
};
