/*
 * Keeps a category's posts in insertion order as weak references and skips the expired ones on
 * reading.
 */
#include "plugin/TQWPCategory.h"

#include <algorithm>

std::vector<std::shared_ptr<TQWPPost>> TQWPCategory::posts() const
{
    std::vector<std::shared_ptr<TQWPPost>> alive;
    for (const auto& weak : _posts) {
        if (auto post = weak.lock())
            alive.push_back(std::move(post));
    }
    return alive;
}

void TQWPCategory::addPost(std::shared_ptr<TQWPPost> post)
{
    if (post)
        _posts.push_back(std::move(post));
}

void TQWPCategory::removePost(const std::shared_ptr<TQWPPost>& post)
{
    // Expired references go too, so a null argument just sweeps those out; posts() leaves them in
    // place.
    std::erase_if(_posts, [&](const std::weak_ptr<TQWPPost>& weak) {
        auto held = weak.lock();
        return !held || held == post;
    });
}
