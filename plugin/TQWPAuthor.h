#pragma once

#include <optional>
#include <string>

// The author of one post of a posts reply. A plain record: made on the posts client's
// parser queue, then read on the main thread by the article upsert.
class TQWPAuthor {
public:
    const std::optional<std::string>& authorID() const { return _authorID; }
    void setAuthorID(std::optional<std::string> authorID) { _authorID = std::move(authorID); }

    const std::optional<std::string>& name() const { return _name; }
    void setName(std::optional<std::string> name) { _name = std::move(name); }

    // No reply field fills it.
    const std::optional<std::string>& avatarURLString() const { return _avatarURLString; }
    void setAvatarURLString(std::optional<std::string> avatarURLString) { _avatarURLString = std::move(avatarURLString); }

private:
    std::optional<std::string> _authorID;
    std::optional<std::string> _name;
    std::optional<std::string> _avatarURLString;
};
