#pragma once

#include "tools/demo-site/PostQuery.h"
#include "tools/demo-site/StartMoment.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace demosite {

// The sample posts of the demo site, read once from "posts.json" of the data folder, with
// their dates made relative to the start of the site. Immutable after loading, so the
// server's threads share it freely.
//
// posts.json holds "categories" ({"cat_id", "slug", "name"}), "authors" ({"author_id",
// "name"}) and "posts", each post with "post_id", "title", "day" (days before the start
// day), "time" ("HH:MM:SS" of that day), "author" (an author_id), "categories" (slugs)
// and optionally "sticky", "comments", "excerpt", "description", "content" (HTML) and
// "image" (a picture name: images/NAME.png with its -640x440 and -150x150 sizes).
class PostCatalog {
public:
    // Where the pictures of the posts are served, below the site's address.
    static constexpr const char* uploadsPath = "/wp-content/uploads/demo/";
    static constexpr const char* fullSuffix = ".png";
    static constexpr const char* thumbSuffix = "-150x150.png";
    static constexpr const char* bigThumbSuffix = "-640x440.png";

    // Null, with `error` set, when the file cannot be read or holds no posts list.
    // Entries that cannot be used are skipped and described in warnings().
    static std::shared_ptr<const PostCatalog> load(const std::filesystem::path& dataFolder,
        const StartMoment& start, std::string& error);

    // The reply of the site plugin's posts endpoint: the listing's "post-count" and the
    // page of its "posts". Sticky posts come first, then the newest.
    nlohmann::ordered_json reply(const PostQuery& query, const std::string& siteAddress) const;

    // The post's page at its permalink ("/?p=ID"): its title, author and date, its large
    // picture and its content; nothing for an unknown post.
    std::optional<std::string> pageHTML(const std::string& postID, const std::string& siteAddress) const;

    size_t size() const { return _posts.size(); }
    bool hasPost(const std::string& postID) const;
    const std::vector<std::string>& warnings() const { return _warnings; }
    // The file names of every picture the posts refer to (full, thumbnail, large thumbnail).
    std::vector<std::string> pictureFiles() const;

private:
    struct Category {
        std::string categoryID;
        std::string slug;
        std::string name;
    };
    struct Post {
        std::string postID;
        std::string title;
        std::string excerpt;
        std::optional<std::string> description;
        std::string content;
        std::string date;
        bool sticky = false;
        unsigned commentsCount = 0;
        std::string authorID;
        std::string authorName;
        std::vector<Category> categories;
        std::optional<std::string> picture;
        std::string searchableText;
    };

    PostCatalog() = default;
    void readPosts(const nlohmann::json& document, const StartMoment& start);
    bool matches(const Post& post, const PostQuery& query) const;
    nlohmann::ordered_json postReply(const Post& post, const std::string& siteAddress) const;

    std::vector<Post> _posts; // in listing order
    std::vector<std::string> _warnings;
};

} // namespace demosite
