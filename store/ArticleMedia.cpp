/*
 * Turns media records into stored items, reusing an item already stored under the same address,
 * and numbers them in the order of the records. The array methods share one loop, storeEach, which
 * finds or inserts each item, sets its position and hands it to the caller's function; they differ
 * only in what they keep of it. Items come from the shared store, and nothing here saves them.
 */
#include "store/ArticleMedia.h"

#include "platform/data/Key.h"
#include "plugin/TQWPMedia.h"
#include "store/Article.h"
#include "store/ArticleStore.h"

#include <algorithm>

using data::Key;

std::shared_ptr<ArticleMedia> ArticleMedia::mediaWithURLString(const std::optional<std::string>& urlString)
{
    if (!urlString)
        return nullptr;
    // Two lookups on one index each: SQLite answers "imageURL = ? OR videoURL = ?" by
    // merging both indexes into a sorted temporary table, many times slower, and this runs
    // for every media item of every post a page brings. The first item stored wins, as
    // the one query would have it.
    auto image = ArticleStore::firstObject(entityName, Key("imageURL") == *urlString);
    auto video = ArticleStore::firstObject(entityName, Key("videoURL") == *urlString);
    // The lower key was stored first: an image match with key 9 gives way to a video match with
    // key 4. One item matching both ways has equal keys and stays.
    if (image && video && video->primaryKey() < image->primaryKey())
        image = std::move(video);
    // By now `image` holds the winner if it was set at all; `video` is read only when there was no
    // image match, and then it has not been moved from.
    return std::dynamic_pointer_cast<ArticleMedia>(image ? std::move(image) : std::move(video));
}

std::shared_ptr<ArticleMedia> ArticleMedia::mediaWithWPMedia(const std::shared_ptr<TQWPMedia>& record)
{
    // Without a YouTube code nothing is looked up or stored, and storeEach passes over the record.
    if (!record || !record->youtubeCode())
        return nullptr;
    // A stored item is returned as it is; its address and code are not written again.
    if (auto stored = mediaWithURLString(record->fullMediaURLString()))
        return stored;
    auto context = ArticleStore::sharedContext();
    auto media = context ? context->insertObject<ArticleMedia>(entityName) : nullptr;
    if (!media)
        return nullptr;
    media->setVideoURL(record->fullMediaURLString());
    media->setYoutubeCode(record->youtubeCode());
    return media;
}

template <class Collect>
void ArticleMedia::storeEach(const std::vector<std::shared_ptr<TQWPMedia>>& records, Collect collect)
{
    uint32_t position = 0;
    for (const auto& record : records) {
        auto media = mediaWithWPMedia(record);
        if (!media)
            continue;
        // Only items that exist use up a number: with the second of three records skipped, the
        // others get 0 and 1, without a gap.
        media->setPosition(position++);
        collect(std::move(media));
    }
}

std::vector<std::shared_ptr<ArticleMedia>> ArticleMedia::mediaSetWithWPMediaArray(
    const std::vector<std::shared_ptr<TQWPMedia>>& records)
{
    std::vector<std::shared_ptr<ArticleMedia>> items;
    storeEach(records, [&](std::shared_ptr<ArticleMedia> media) {
        // Comparing pointers is enough, because a repeated address finds the same object while
        // `items` holds it.
        if (std::find(items.begin(), items.end(), media) == items.end())
            items.push_back(std::move(media));
    });
    return items;
}

std::vector<std::shared_ptr<ArticleMedia>> ArticleMedia::mediasWithWPMediaArray(
    const std::vector<std::shared_ptr<TQWPMedia>>& records)
{
    std::vector<std::shared_ptr<ArticleMedia>> items;
    storeEach(records, [&](std::shared_ptr<ArticleMedia> media) { items.push_back(std::move(media)); });
    return items;
}

void ArticleMedia::storeMediasWithWPMediaArray(const std::vector<std::shared_ptr<TQWPMedia>>& records)
{
    // Called for the storing and numbering done on the way; the list itself is dropped.
    mediasWithWPMediaArray(records);
}

uint32_t ArticleMedia::position() const
{
    // A number beyond 32 bits becomes the largest position and sorts last, where a plain cast
    // could wrap it to the front.
    return uint32_t(std::min<uint64_t>(valueForKey("position").unsignedIntegerValue(), UINT32_MAX));
}

std::shared_ptr<Article> ArticleMedia::article() const
{
    return objectForKey<Article>("article");
}

std::optional<foundation::URL> ArticleMedia::previewImageURL() const
{
    auto code = youtubeCode();
    if (!isVideo() || !code)
        return std::nullopt;
    return TQWPMedia::previewImageURLForYouTubeCode(*code);
}
