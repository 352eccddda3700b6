/*
 * Turns thumbnail text into a picture address: a complete address passes unchanged, text starting
 * with two slashes is resolved against the base address, other text is appended to it, and a
 * missing thumbnail gives the video preview.
 */
#include "screens/KRArticleImageURL.h"

#include "core/KestravaManager.h"
#include "store/Article.h"

std::optional<foundation::URL> articleImageURL(const std::optional<std::string>& thumbnail, const Article& article)
{
    if (!thumbnail)
        return article.videoPreviewImageURL();
    if (auto url = foundation::URL::URLWithString(*thumbnail); url && url->isAbsolute() && !url->host().empty())
        return url;
    auto base = KestravaManager::baseURL();
    if (!base)
        return std::nullopt;
    if (thumbnail->starts_with("//")) {
        if (auto url = foundation::URL::URLWithString(*thumbnail, *base); url && !url->host().empty())
            return url;
    }
    return base->URLByAppendingPathComponent(*thumbnail);
}
