/*
 * Finds categories by id or slug in the shared article store and brings them up to date from the
 * site's records. The array form runs each record through the single one, which inserts a category
 * when its slug is not found.
 */
#include "store/Category.h"

#include "platform/data/Key.h"
#include "plugin/TQWPCategory.h"
#include "store/ArticleStore.h"

#include <algorithm>

std::shared_ptr<Category> Category::categoryWithID(const std::optional<std::string>& categoryID)
{
    if (!categoryID)
        return nullptr;
    return std::dynamic_pointer_cast<Category>(
        ArticleStore::firstObject(entityName, data::Key("categoryID") == *categoryID));
}

std::shared_ptr<Category> Category::categoryWithSlug(const std::optional<std::string>& slug)
{
    if (!slug)
        return nullptr;
    return std::dynamic_pointer_cast<Category>(ArticleStore::firstObject(entityName, data::Key("slug") == *slug));
}

std::shared_ptr<Category> Category::categoryWithWPCategory(const std::shared_ptr<TQWPCategory>& record)
{
    if (!record)
        return nullptr;
    auto category = categoryWithSlug(record->slug());
    if (!category) {
        auto context = ArticleStore::sharedContext();
        category = context ? context->insertObject<Category>(entityName) : nullptr;
        if (!category)
            return nullptr;
        // Both keys are written on insertion only. A record that comes later with a known slug and
        // another id leaves the stored id as it is.
        category->setCategoryID(record->categoryID());
        category->setSlug(record->slug());
    }
    category->setName(record->name());
    category->setArticleCount(record->postCount());
    return category;
}

std::vector<std::shared_ptr<Category>> Category::categoriesWithWPCategoryArray(
    const std::vector<std::shared_ptr<TQWPCategory>>& records)
{
    std::vector<std::shared_ptr<Category>> categories;
    categories.reserve(records.size());
    for (const auto& record : records) {
        // Records that give no category are skipped, so the result can be shorter than the input
        // and its positions need not match.
        if (auto category = categoryWithWPCategory(record))
            categories.push_back(std::move(category));
    }
    return categories;
}

uint32_t Category::articleCount() const
{
    // Clamped instead of cut off: a stored 5000000000 reads as 4294967295, where a plain
    // conversion would give 705032704.
    return uint32_t(std::min<uint64_t>(valueForKey("articleCount").unsignedIntegerValue(), UINT32_MAX));
}
