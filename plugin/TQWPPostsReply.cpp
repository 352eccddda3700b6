#include "plugin/TQWPPostsReply.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <limits>

namespace {

using foundation::Value;

std::optional<std::string> stringOf(const Value& value)
{
    if (auto* string = value.string())
        return *string;
    return std::nullopt;
}

uint32_t clampedCount(int64_t count)
{
    return uint32_t(std::clamp<int64_t>(count, 0, std::numeric_limits<uint32_t>::max()));
}

// The "url" string of an object such as {"url": "..."}.
std::optional<std::string> urlOf(const Value& value)
{
    if (!value.isDictionary())
        return std::nullopt;
    return stringOf(value["url"]);
}

// An image whose "full" is absent or a number (the plugin writes false for an image
// without a file) is no image at all; any other "full" that is not a string still gives
// an image, only without a full URL.
std::shared_ptr<TQWPMedia> imageOf(const Value& entry)
{
    if (!entry.isDictionary())
        return nullptr;
    const auto* full = entry.dictionary().find("full");
    if (!full || full->isNumber())
        return nullptr;
    auto image = std::make_shared<TQWPMedia>();
    image->setMediaType(TQWPMedia::mediaTypeImage);
    image->setFullMediaURLString(stringOf(*full));
    image->setThumbMediaURLString(urlOf(entry["thumb"]));
    image->setBigThumbMediaURLString(urlOf(entry["big-thumb"]));
    return image;
}

std::shared_ptr<TQWPCategory> categoryOf(const Value& entry)
{
    if (!entry.isDictionary())
        return nullptr;
    auto category = std::make_shared<TQWPCategory>();
    category->setCategoryID(stringOf(entry["cat_id"]));
    category->setName(stringOf(entry["name"]));
    category->setSlug(stringOf(entry["slug"]));
    return category;
}

std::shared_ptr<TQWPAuthor> authorOf(const Value& entry)
{
    auto author = std::make_shared<TQWPAuthor>();
    author->setAuthorID(stringOf(entry["author_id"]));
    author->setName(stringOf(entry["name"]));
    return author;
}

// Only a JSON number (a Boolean included) is a count; the plugin's string "12" is not.
uint32_t commentsCountOf(const Value& value)
{
    if (!value.isNumber())
        return 0;
    return clampedCount(value.integerValue());
}

// A post without a key cannot be stored: every refresh would insert it as a new article.
std::shared_ptr<TQWPPost> postOf(const Value& entry, const foundation::DateFormatter& dateFormatter)
{
    auto postID = stringOf(entry["post_id"]);
    if (!postID) {
        foundation::log("TQWPPostsReply: post without a \"post_id\" string skipped");
        return nullptr;
    }
    auto post = std::make_shared<TQWPPost>();
    post->setPostID(std::move(postID));
    post->setTitle(stringOf(entry["title"]));
    if (auto date = stringOf(entry["date"]))
        post->setPubDate(dateFormatter.dateFromString(*date));
    post->setSticky(entry["sticky"].boolValue());
    post->setPermalink(stringOf(entry["permalink"]));
    post->setCommentsCount(commentsCountOf(entry["comments-count"]));
    post->setDesc(stringOf(entry["post_description"]));
    post->setExcerpt(stringOf(entry["excerpt"]));
    post->setContent(stringOf(entry["content"]));

    for (const auto& image : entry["images"].array())
        post->addMedia(imageOf(image));
    for (const auto& video : entry["videos"].array()) {
        if (auto* code = video.string())
            post->addMedia(TQWPMedia::videoWithYouTubeCode(*code));
    }
    for (const auto& category : entry["categories"].array())
        post->addCategory(categoryOf(category));
    post->setAuthor(authorOf(entry["author"]));
    return post;
}

} // namespace

std::optional<TQWPPostsReply> TQWPPostsReply::replyWithData(std::string_view body)
{
    std::optional<foundation::Error> error;
    auto document = foundation::parseJSON(body, maximumNesting, &error);
    if (!document) {
        foundation::log("error: {}", error ? error->description() : std::string("unreadable"));
        return std::nullopt;
    }
    const auto& posts = (*document)["posts"];
    if (!posts.isArray())
        return std::nullopt;

    // The plugin writes its local time; it is read as the device's local time.
    foundation::DateFormatter dateFormatter;
    dateFormatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
    dateFormatter.setLocale(foundation::Locale("it_IT"));
    dateFormatter.setTimeZone(foundation::TimeZone::current());

    TQWPPostsReply reply;
    // A negative count held as the client's unsigned count would be huge, and the list
    // would ask for further pages forever.
    reply._postCount = clampedCount((*document)["post-count"].integerValue());
    for (const auto& entry : posts.array()) {
        if (!entry.isDictionary())
            continue;
        if (auto post = postOf(entry, dateFormatter))
            reply._posts.push_back(std::move(post));
    }
    return reply;
}
