#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace social {

// The container's Outbox folder, where what the reader posts or mails is left for the
// device to send: one file per message, written whole or not at all.
class Outbox {
public:
    // A name of its own for a new message: "<kind>-<UTC time>-<random>"; the files of one
    // message share it.
    static std::string newMessageName(std::string_view kind);
    // Writes the file "<name><extension>"; its path, or nothing when it cannot be written.
    static std::optional<std::filesystem::path> write(
        const std::string& name, std::string_view extension, std::string_view bytes);
};

} // namespace social
