#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/URL.h"
#include "plugin/TQWPAuthor.h"
#include "plugin/TQWPCategory.h"
#include "plugin/TQWPMedia.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One post of a posts reply, with its author, categories and medias. Made on the posts
// client's parser queue and handed to the main thread, where the article upsert copies
// what it needs; no screen ever sees it.
class TQWPPost {
public:
    // Every media in the order added; images and videos also in their own lists.
    const std::vector<std::shared_ptr<TQWPMedia>>& medias() const { return _medias; }
    const std::vector<std::shared_ptr<TQWPMedia>>& images() const { return _images; }
    const std::vector<std::shared_ptr<TQWPMedia>>& videos() const { return _videos; }
    const std::vector<std::shared_ptr<TQWPCategory>>& categories() const { return _categories; }

    // The first image and video added become the main ones.
    void addMedia(std::shared_ptr<TQWPMedia> media);
    // The main image and video stay as they are.
    void removeMedia(const std::shared_ptr<TQWPMedia>& media);
    void addCategory(std::shared_ptr<TQWPCategory> category);
    // Removes every occurrence.
    void removeCategory(const std::shared_ptr<TQWPCategory>& category);

    const std::optional<std::string>& title() const { return _title; }
    void setTitle(std::optional<std::string> title) { _title = std::move(title); }

    // The store keys articles by it.
    const std::optional<std::string>& postID() const { return _postID; }
    void setPostID(std::optional<std::string> postID) { _postID = std::move(postID); }

    const std::optional<std::string>& excerpt() const { return _excerpt; }
    void setExcerpt(std::optional<std::string> excerpt) { _excerpt = std::move(excerpt); }

    const std::optional<foundation::Date>& pubDate() const { return _pubDate; }
    void setPubDate(std::optional<foundation::Date> pubDate) { _pubDate = pubDate; }

    // Nothing when the reply has no description.
    const std::optional<std::string>& desc() const { return _desc; }
    void setDesc(std::optional<std::string> desc) { _desc = std::move(desc); }

    // HTML.
    const std::optional<std::string>& content() const { return _content; }
    void setContent(std::optional<std::string> content) { _content = std::move(content); }

    bool sticky() const { return _sticky; }
    void setSticky(bool sticky) { _sticky = sticky; }

    uint32_t commentsCount() const { return _commentsCount; }
    void setCommentsCount(uint32_t commentsCount) { _commentsCount = commentsCount; }

    const std::optional<std::string>& permalink() const { return _permalink; }
    void setPermalink(std::optional<std::string> permalink) { _permalink = std::move(permalink); }

    const std::shared_ptr<TQWPAuthor>& author() const { return _author; }
    void setAuthor(std::shared_ptr<TQWPAuthor> author) { _author = std::move(author); }

    const std::shared_ptr<TQWPMedia>& mainImage() const { return _mainImage; }
    const std::shared_ptr<TQWPMedia>& mainVideo() const { return _mainVideo; }
    bool hasMainImage() const { return _mainImage != nullptr; }
    bool hasMainVideo() const { return _mainVideo != nullptr; }

    // The main media's full URL with what a URL may not contain percent-escaped; nothing
    // without a main media or a full URL.
    std::optional<foundation::URL> mainImageURL() const;
    std::optional<foundation::URL> mainVideoURL() const;

    std::optional<std::string> authorName() const;

    // A short date text of pubDate in the device's locale and time zone: "HH:mm" today,
    // the localized "'Ieri' HH:mm" yesterday, else weekday, day, month and year.
    std::optional<std::string> localizedDateString() const;

private:
    std::vector<std::shared_ptr<TQWPMedia>> _medias;
    std::vector<std::shared_ptr<TQWPMedia>> _images;
    std::vector<std::shared_ptr<TQWPMedia>> _videos;
    std::vector<std::shared_ptr<TQWPCategory>> _categories;
    std::optional<std::string> _title;
    std::optional<std::string> _postID;
    std::optional<std::string> _excerpt;
    std::optional<foundation::Date> _pubDate;
    std::optional<std::string> _desc;
    std::optional<std::string> _content;
    bool _sticky = false;
    uint32_t _commentsCount = 0;
    std::optional<std::string> _permalink;
    std::shared_ptr<TQWPAuthor> _author;
    std::shared_ptr<TQWPMedia> _mainImage;
    std::shared_ptr<TQWPMedia> _mainVideo;
};
