#pragma once

#include "store/StoredObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TQWPCategory;

// A category of the site (entity "Category", keyed by slug): those of the posts, and the
// configured main categories with their display order. Articles are not linked to their
// categories. Main thread only.
class Category : public StoredObject {
public:
    static constexpr const char* entityName = "Category";

    // Null for no key or when none is stored.
    static std::shared_ptr<Category> categoryWithID(const std::optional<std::string>& categoryID);
    static std::shared_ptr<Category> categoryWithSlug(const std::optional<std::string>& slug);
    // Finds the record's category by slug (inserting it, with id and slug, when new) and
    // copies the name and post count in. A record without a slug inserts a new category
    // every time. Null for a null record or without a store.
    static std::shared_ptr<Category> categoryWithWPCategory(const std::shared_ptr<TQWPCategory>& record);
    static std::vector<std::shared_ptr<Category>> categoriesWithWPCategoryArray(
        const std::vector<std::shared_ptr<TQWPCategory>>& records);

    std::optional<std::string> name() const { return stringForKey("name"); }
    void setName(const std::optional<std::string>& name) { setString(name, "name"); }
    std::optional<std::string> categoryID() const { return stringForKey("categoryID"); }
    void setCategoryID(const std::optional<std::string>& categoryID) { setString(categoryID, "categoryID"); }
    std::optional<std::string> slug() const { return stringForKey("slug"); }
    void setSlug(const std::optional<std::string>& slug) { setString(slug, "slug"); }
    uint32_t articleCount() const;
    void setArticleCount(uint32_t count) { setValue(count, "articleCount"); }
    // The position among the configured main categories.
    int64_t priority() const { return valueForKey("priority").integerValue(); }
    void setPriority(int64_t priority) { setValue(priority, "priority"); }
};
