/*
 * Turns the site's post records into stored articles and derives from the stored fields what the
 * screens show. A refresh looks the post up by id, inserts an object when there is none, then
 * copies the fields in, leaving author, media and categories to their own classes. Lookups and
 * insertions go through the shared store, and saving is left to the caller. The derived values are
 * worked out again on each call from what the store holds at that moment.
 */
#include "store/Article.h"

#include "cache/RWSingleURLDownload.h"
#include "platform/data/Key.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Files.h"
#include "platform/graphics/Image.h"
#include "plugin/TQWPPost.h"
#include "store/ArticleMedia.h"
#include "store/ArticleStore.h"
#include "store/Author.h"
#include "store/Category.h"

#include <algorithm>

std::shared_ptr<Article> Article::articleWithPostID(const std::optional<std::string>& postID)
{
    if (!postID)
        return nullptr;
    return std::dynamic_pointer_cast<Article>(ArticleStore::firstObject(entityName, data::Key("postID") == *postID));
}

std::shared_ptr<Article> Article::articleWithWPPost(const std::shared_ptr<TQWPPost>& post)
{
    if (!post)
        return nullptr;
    // Looking up before inserting makes a second refresh of a post update the same object. The
    // favourite flag and the read date are not among the fields copied below, so they survive it.
    auto article = articleWithPostID(post->postID());
    if (!article) {
        auto context = ArticleStore::sharedContext();
        if (!context)
            return nullptr;
        article = context->insertObject<Article>(entityName);
        if (!article)
            return nullptr;
        // The id is what the next lookup goes by; without it a later refresh would not find this
        // object and would insert another.
        article->setPostID(post->postID());
    }
    article->setContent(post->content());
    article->setTitle(post->title());
    article->setCommentCountUnsignedInteger(post->commentsCount());
    article->setAuthor(Author::authorWithWPAuthor(post->author()));
    article->setUrl(post->permalink());
    for (const auto& media : ArticleMedia::mediaSetWithWPMediaArray(post->medias()))
        article->addMediasObject(media);

    // An absent URL stays absent instead of turning into an empty string, which mainImage() would
    // take for an address to look up.
    auto absolute = [](const std::optional<foundation::URL>& url) -> std::optional<std::string> {
        if (!url)
            return std::nullopt;
        return url->absoluteString();
    };
    article->setMainImageURL(absolute(post->mainImageURL()));
    const auto& mainImage = post->mainImage();
    // Both thumbnails are set even when the post has no main image, so that those of an earlier
    // one do not stay beside a changed mainImageURL.
    article->setMainThumbURL(mainImage ? mainImage->thumbMediaURLString() : std::nullopt);
    article->setMainBigThumbURL(mainImage ? mainImage->bigThumbMediaURLString() : std::nullopt);
    article->setMainVideoURL(absolute(post->mainVideoURL()));
    article->setPubDate(post->pubDate());
    // A reply without a description keeps the one an earlier reply gave.
    if (post->desc())
        article->setDesc(post->desc());
    // The categories are stored for the categories list; articles are not linked to them.
    Category::categoriesWithWPCategoryArray(post->categories());
    return article;
}

std::vector<std::shared_ptr<Article>> Article::articlesWithWPPostArray(const std::vector<std::shared_ptr<TQWPPost>>& posts)
{
    std::vector<std::shared_ptr<Article>> articles;
    articles.reserve(posts.size());
    // Posts that give no article are left out and the rest keep their order, so the result can be
    // shorter than the input and its indexes need not match.
    for (const auto& post : posts) {
        if (auto article = articleWithWPPost(post))
            articles.push_back(std::move(article));
    }
    return articles;
}

std::shared_ptr<Author> Article::author() const
{
    return objectForKey<Author>("author");
}

void Article::setAuthor(const std::shared_ptr<Author>& author)
{
    setObject(author, "author");
}

std::vector<std::shared_ptr<ArticleMedia>> Article::medias() const
{
    return objectsForKey<ArticleMedia>("medias");
}

void Article::addMediasObject(const std::shared_ptr<ArticleMedia>& media)
{
    if (media)
        addObject(media, "medias");
}

uint32_t Article::commentCountUnsignedInteger() const
{
    // Limited before the cast, which would wrap: a stored 4294967296 would read as 0, and reads as
    // 4294967295 instead.
    auto count = valueForKey("commentCount").unsignedIntegerValue();
    return uint32_t(std::min<uint64_t>(count, UINT32_MAX));
}

std::string Article::localizedDateString() const
{
    auto date = pubDate();
    if (!date)
        return {};
    auto calendar = foundation::Calendar::current();
    // Calendar days in the device's time zone: the days the clocks change are 23 or 25
    // hours long, so "yesterday" is no fixed number of seconds before now.
    int daysAgo = calendar.daysBetween(*date, foundation::Date::now());

    foundation::DateFormatter formatter;
    // A post of 23:50 read at 00:10 gives 1 and counts as yesterday, though only twenty minutes
    // have passed. A date later than today gives a negative number and falls through to the full
    // date.
    if (daysAgo == 0)
        formatter.setDateFormat("HH:mm");
    else if (daysAgo == 1)
        formatter.setDateFormat(foundation::Bundle::main().localizedString("'Yesterday' HH:mm"));
    else
        formatter.setDateFormat("EEEE d MMM yyyy");
    return formatter.stringFromDate(*date);
}

std::optional<std::string> Article::articleURLString() const
{
    // The root URL of the configuration, read where the platform manager reads it: the
    // store sits below the manager.
    auto info = foundation::Bundle::main().objectForInfoDictionaryKey("Kestrava");
    auto root = info["Wordpress"]["RootURL"].string();
    if (!root)
        return std::nullopt;
    std::string_view base = *root;
    // The path appended below brings its own slash: a root ending in "/blog//" and the id 12 give
    // "/blog/?post=12".
    while (base.ends_with('/'))
        base.remove_suffix(1);
    return std::string(base) + "/?post=" + foundation::escapeFormValue(postID().value_or(""));
}

std::vector<std::shared_ptr<ArticleMedia>> Article::mediasByPosition() const
{
    auto items = medias();
    // Positions can repeat, since each batch of records is numbered from 0. The stable sort leaves
    // such items in key order, so the result is the same on every call.
    std::stable_sort(items.begin(), items.end(),
        [](const auto& a, const auto& b) { return a->position() < b->position(); });
    return items;
}

std::shared_ptr<ArticleMedia> Article::mainMedia() const
{
    auto items = medias();
    // The front item is the one with the lowest key, which need not be the one with the lowest
    // position.
    return items.empty() ? nullptr : items.front();
}

std::shared_ptr<gfx::Image> Article::mainImage() const
{
    const auto string = mainImageURL();
    if (!string)
        return nullptr;
    const auto url = foundation::URL::URLWithString(*string);
    if (!url)
        return nullptr;
    // The download object is asked only for the path of its cache file. The picture is not kept
    // here, so every call goes back to that file.
    const auto file = RWSingleURLDownload::downloadWithURL(*url)->filepath();
    if (!foundation::files::size(file))
        return nullptr;
    return gfx::Image::fromFile(file);
}

std::optional<foundation::URL> Article::videoPreviewImageURL() const
{
    // The first video decides alone: when it has no preview, the result is nothing and later
    // videos are not tried.
    for (const auto& media : mediasByPosition()) {
        if (media->isVideo())
            return media->previewImageURL();
    }
    return std::nullopt;
}

bool Article::hasVideos() const
{
    auto items = medias();
    // Order does not matter for a yes or no, so the items are taken unsorted.
    return std::any_of(items.begin(), items.end(), [](const auto& media) { return media->isVideo(); });
}

std::vector<std::shared_ptr<ArticleMedia>> Article::sortedImages() const
{
    auto items = mediasByPosition();
    // Erasing keeps the order of what remains, and works on a local list, so the article keeps its
    // other items.
    std::erase_if(items, [](const auto& media) { return !media->isImage(); });
    return items;
}

std::string Article::facebookCommentsTag() const
{
    // The URL goes into a quoted attribute: escaped, so a quote in it cannot end the
    // attribute and add markup.
    return "<div class='fb-comments' data-href='" + foundation::escapeHTML(url().value_or(""))
        + "' data-width='320' data-num-posts='20'></div>";
}
