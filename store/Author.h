#pragma once

#include "store/StoredObject.h"

#include <memory>
#include <optional>
#include <string>

class TQWPAuthor;

// The author of stored articles (entity "Author", keyed by authorID). Main thread only.
class Author : public StoredObject {
public:
    static constexpr const char* entityName = "Author";

    // Null for no id or when none is stored.
    static std::shared_ptr<Author> authorWithAuthorID(const std::optional<std::string>& authorID);
    // Finds the record's author (inserting it when new) and copies the record's name and
    // avatar in. Null for a null record. A record without an id inserts a new author every
    // time, as nothing can find it again.
    static std::shared_ptr<Author> authorWithWPAuthor(const std::shared_ptr<TQWPAuthor>& record);

    std::optional<std::string> name() const { return stringForKey("name"); }
    void setName(const std::optional<std::string>& name) { setString(name, "name"); }
    std::optional<std::string> imageURL() const { return stringForKey("imageURL"); }
    void setImageURL(const std::optional<std::string>& url) { setString(url, "imageURL"); }
    std::optional<std::string> authorID() const { return stringForKey("authorID"); }
    void setAuthorID(const std::optional<std::string>& authorID) { setString(authorID, "authorID"); }
};
