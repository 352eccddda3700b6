#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace foundation::files {

bool exists(const std::filesystem::path& path);
// Regular files only.
std::optional<uint64_t> size(const std::filesystem::path& path);
bool createDirectories(const std::filesystem::path& path);
// A folder in which this user may create and remove files.
bool isWritableFolder(const std::filesystem::path& path);
// The whole content of a regular file.
std::optional<std::string> read(const std::filesystem::path& path);
// Writes a temporary file beside the destination, flushes it and renames it into place,
// so a reader sees the old content or the new one, never a part. The file is private to
// the user. The first such write into a folder in a run removes the temporary files
// (".<name>.tmp-XXXXXX") that a process ended between write and rename left there.
bool writeAtomically(const std::filesystem::path& path, std::string_view bytes);
// Removes a file or a folder with its content; true when nothing is left at the path.
bool remove(const std::filesystem::path& path);
// Replaces the destination when it exists; works across file systems for files.
bool move(const std::filesystem::path& from, const std::filesystem::path& to);
// A name beside `path` that nothing (not even a dangling link) has: "<path>.<suffix>-<n>";
// empty when no such name can be looked at there.
std::filesystem::path uniqueSibling(const std::filesystem::path& path, std::string_view suffix);
// A single path component made from a name that comes from outside (a bundle
// identifier): characters other than letters, digits, ".", "_" and "-" become "_", and
// the result never is empty, hidden, "." or "..".
std::string safeFileName(std::string_view name);

} // namespace foundation::files
