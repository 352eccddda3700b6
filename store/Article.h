#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/URL.h"
#include "store/StoredObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {
class Image;
}
class ArticleMedia;
class Author;
class TQWPPost;

// One post of the site in the article store (entity "Article", keyed by postID). What the
// reader did with it (favourite, read date) is only ever changed by the reader, never by
// a refresh from the site. The in-memory menuVisible flag lives as long as the object:
// every fetch answers the same object while a cell or a list holds it, and a fresh one
// with the flag off once nothing does. Main thread only.
class Article : public StoredObject {
public:
    static constexpr const char* entityName = "Article";

    // The stored article with the post id; null for no id or when none is stored.
    static std::shared_ptr<Article> articleWithPostID(const std::optional<std::string>& postID);
    // Finds the post's article (inserting it when new) and copies the post's fields in.
    // Null for a null record or without a store. Nothing is saved.
    static std::shared_ptr<Article> articleWithWPPost(const std::shared_ptr<TQWPPost>& post);
    static std::vector<std::shared_ptr<Article>> articlesWithWPPostArray(
        const std::vector<std::shared_ptr<TQWPPost>>& posts);

    std::optional<std::string> title() const { return stringForKey("title"); }
    void setTitle(const std::optional<std::string>& title) { setString(title, "title"); }
    std::optional<std::string> postID() const { return stringForKey("postID"); }
    void setPostID(const std::optional<std::string>& postID) { setString(postID, "postID"); }
    std::optional<std::string> url() const { return stringForKey("url"); }
    void setUrl(const std::optional<std::string>& url) { setString(url, "url"); }
    std::optional<std::string> content() const { return stringForKey("content"); }
    void setContent(const std::optional<std::string>& content) { setString(content, "content"); }
    std::optional<std::string> desc() const { return stringForKey("desc"); }
    void setDesc(const std::optional<std::string>& desc) { setString(desc, "desc"); }
    std::optional<foundation::Date> pubDate() const { return dateForKey("pubDate"); }
    void setPubDate(const std::optional<foundation::Date>& date) { setDate(date, "pubDate"); }
    std::optional<foundation::Date> readDate() const { return dateForKey("readDate"); }
    void setReadDate(const std::optional<foundation::Date>& date) { setDate(date, "readDate"); }
    std::optional<std::string> mainImageURL() const { return stringForKey("mainImageURL"); }
    void setMainImageURL(const std::optional<std::string>& url) { setString(url, "mainImageURL"); }
    std::optional<std::string> mainThumbURL() const { return stringForKey("mainThumbURL"); }
    void setMainThumbURL(const std::optional<std::string>& url) { setString(url, "mainThumbURL"); }
    std::optional<std::string> mainBigThumbURL() const { return stringForKey("mainBigThumbURL"); }
    void setMainBigThumbURL(const std::optional<std::string>& url) { setString(url, "mainBigThumbURL"); }
    std::optional<std::string> mainVideoURL() const { return stringForKey("mainVideoURL"); }
    void setMainVideoURL(const std::optional<std::string>& url) { setString(url, "mainVideoURL"); }

    std::shared_ptr<Author> author() const;
    void setAuthor(const std::shared_ptr<Author>& author);
    // In the order of their keys; an item belongs to one article, so adding it here takes
    // it from the article that had it.
    std::vector<std::shared_ptr<ArticleMedia>> medias() const;
    void addMediasObject(const std::shared_ptr<ArticleMedia>& media);

    bool isFavourite() const { return valueForKey("favourite").boolValue(); }
    void setFavouriteWithBOOL(bool favourite) { setValue(favourite, "favourite"); }
    uint32_t commentCountUnsignedInteger() const;
    void setCommentCountUnsignedInteger(uint32_t count) { setValue(count, "commentCount"); }

    // The publication time as the lists show it: "HH:mm" today, the localized
    // "'Yesterday' HH:mm" yesterday, else weekday, day, month and year; empty without a
    // publication date.
    std::string localizedDateString() const;
    // The site's page for the post, "<root URL>/?post=<id>"; nothing without a root URL.
    std::optional<std::string> articleURLString() const;
    // Any one of the medias.
    std::shared_ptr<ArticleMedia> mainMedia() const;
    // The picture in the image cache's file of mainImageURL; nothing when that file is not
    // in the cache (nothing is downloaded here) or does not decode.
    std::shared_ptr<gfx::Image> mainImage() const;
    // The still picture of the first video (by position); nothing without a video.
    std::optional<foundation::URL> videoPreviewImageURL() const;
    bool hasVideos() const;
    // The image items by position.
    std::vector<std::shared_ptr<ArticleMedia>> sortedImages() const;
    // The markup of the Facebook comments box for the article's URL.
    std::string facebookCommentsTag() const;

    bool menuVisible() const { return _menuVisible; }
    void setMenuVisible(bool visible) { _menuVisible = visible; }

private:
    std::vector<std::shared_ptr<ArticleMedia>> mediasByPosition() const;

    bool _menuVisible = false;
};
