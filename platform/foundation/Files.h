#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace foundation::files {

bool exists(const std::filesystem::path& path);
std::optional<uint64_t> size(const std::filesystem::path& path);
bool createDirectories(const std::filesystem::path& path);
std::optional<std::string> read(const std::filesystem::path& path);
// Writes a temporary file beside the destination, flushes it and renames it into place.
bool writeAtomically(const std::filesystem::path& path, std::string_view bytes);
bool remove(const std::filesystem::path& path);
// Replaces the destination when it exists.
bool move(const std::filesystem::path& from, const std::filesystem::path& to);
// A name beside `path` that no file has: "<path>.<suffix>-<n>".
std::filesystem::path uniqueSibling(const std::filesystem::path& path, std::string_view suffix);

} // namespace foundation::files
