#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TQWPPost;

// One category of a post of a posts reply. The reply gives its id, name and slug; the
// post list and count are for callers that group posts themselves (the reader fills
// neither).
class TQWPCategory {
public:
    // A post refers to its categories, so the category refers back to its posts only
    // weakly; posts that are gone are no longer listed.
    std::vector<std::shared_ptr<TQWPPost>> posts() const;
    void addPost(std::shared_ptr<TQWPPost> post);
    // Removes every occurrence.
    void removePost(const std::shared_ptr<TQWPPost>& post);

    const std::optional<std::string>& name() const { return _name; }
    void setName(std::optional<std::string> name) { _name = std::move(name); }

    const std::optional<std::string>& slug() const { return _slug; }
    void setSlug(std::optional<std::string> slug) { _slug = std::move(slug); }

    const std::optional<std::string>& categoryID() const { return _categoryID; }
    void setCategoryID(std::optional<std::string> categoryID) { _categoryID = std::move(categoryID); }

    uint32_t postCount() const { return _postCount; }
    void setPostCount(uint32_t postCount) { _postCount = postCount; }

private:
    std::vector<std::weak_ptr<TQWPPost>> _posts;
    std::optional<std::string> _name;
    std::optional<std::string> _slug;
    std::optional<std::string> _categoryID;
    uint32_t _postCount = 0;
};
