#pragma once

#include "platform/foundation/URL.h"
#include "store/StoredObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Article;
class TQWPMedia;

// One image or video of a stored article (entity "ArticleMedia", looked up by its URL).
// Only videos are stored from the site's replies; nothing reads stored images, and a
// post's images are in its main image fields. Main thread only.
class ArticleMedia : public StoredObject {
public:
    static constexpr const char* entityName = "ArticleMedia";

    // The item whose image or video URL is the string; null for no string or none stored.
    static std::shared_ptr<ArticleMedia> mediaWithURLString(const std::optional<std::string>& urlString);
    // For a video record (one with a YouTube code): the item stored for its page URL,
    // unchanged, else a new one. Null for every other record.
    static std::shared_ptr<ArticleMedia> mediaWithWPMedia(const std::shared_ptr<TQWPMedia>& record);
    // The stored items of the records, each numbered by its position among the stored
    // ones. The set form lists each item once.
    static std::vector<std::shared_ptr<ArticleMedia>> mediaSetWithWPMediaArray(
        const std::vector<std::shared_ptr<TQWPMedia>>& records);
    static std::vector<std::shared_ptr<ArticleMedia>> mediasWithWPMediaArray(
        const std::vector<std::shared_ptr<TQWPMedia>>& records);
    static void storeMediasWithWPMediaArray(const std::vector<std::shared_ptr<TQWPMedia>>& records);

    std::optional<std::string> thumbURL() const { return stringForKey("thumbURL"); }
    void setThumbURL(const std::optional<std::string>& url) { setString(url, "thumbURL"); }
    std::optional<std::string> bigThumbURL() const { return stringForKey("bigThumbURL"); }
    void setBigThumbURL(const std::optional<std::string>& url) { setString(url, "bigThumbURL"); }
    std::optional<std::string> imageURL() const { return stringForKey("imageURL"); }
    void setImageURL(const std::optional<std::string>& url) { setString(url, "imageURL"); }
    std::optional<std::string> videoURL() const { return stringForKey("videoURL"); }
    void setVideoURL(const std::optional<std::string>& url) { setString(url, "videoURL"); }
    std::optional<std::string> youtubeCode() const { return stringForKey("youtubeCode"); }
    void setYoutubeCode(const std::optional<std::string>& code) { setString(code, "youtubeCode"); }
    uint32_t position() const;
    void setPosition(uint32_t position) { setValue(position, "position"); }
    std::shared_ptr<Article> article() const;

    bool isImage() const { return imageURL().has_value(); }
    bool isVideo() const { return videoURL() || youtubeCode(); }
    // A video's still picture on YouTube's image host; nothing for anything else and for
    // a video without a code.
    std::optional<foundation::URL> previewImageURL() const;

private:
    template <class Collect>
    static void storeEach(const std::vector<std::shared_ptr<TQWPMedia>>& records, Collect collect);
};
