/*
 * Turns posts.json into a sorted list of posts in memory and renders it as JSON listings or single
 * HTML pages. load() checks the outer shape of the document, then readPosts() reads categories and
 * authors before the posts, because posts refer to them by key. Dates and search text are worked
 * out once at that point, and the list is sorted last. Afterwards it is only read: reply() filters
 * it with matches() and cuts out a page, while the other queries scan it directly. Unusable
 * entries are skipped with a warning, whereas an unusable document makes the load fail.
 */
#include "tools/demo-site/PostCatalog.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace demosite {
namespace {

using nlohmann::json;

// Gives null both for an absent member and for one that is not a string. The pointer leads into
// the JSON object, so it is valid only while that object lives unchanged.
const std::string* stringMember(const json& object, const char* key)
{
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get_ptr<const std::string*>() : nullptr;
}

std::string lowercase(std::string text)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which the bytes of UTF-8 text can be where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The text of an HTML fragment without its markup, so that a search for "href" or
// "strong" finds only posts that say it.
std::string textOfHTML(const std::string& html)
{
    std::string text;
    bool inTag = false;
    for (char c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>' && inTag) {
            inTag = false;
            // The space keeps words apart that only a tag separated: "one<br>two" becomes "one
            // two", not "onetwo". A ">" outside a tag is kept as text.
            text += ' ';
        } else if (!inTag)
            text += c;
    }
    return text;
}

std::optional<std::chrono::seconds> timeOfDay(const std::string& text)
{
    unsigned hours = 0, minutes = 0, seconds = 0;
    char end = 0;
    // The final %c detects trailing text: "12:30:00x" converts four items and "12:30" only two, so
    // both are refused. "09:05:07" converts exactly three and gives 32707 seconds.
    if (std::sscanf(text.c_str(), "%2u:%2u:%2u%c", &hours, &minutes, &seconds, &end) != 3 || hours > 23
        || minutes > 59 || seconds > 59)
        return std::nullopt;
    return std::chrono::seconds(hours * 3600 + minutes * 60 + seconds);
}

// Picture names become file names and URL paths: letters, digits, "-" and "_" only.
bool isPictureName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

std::vector<std::string> searchTerms(const std::string& search)
{
    // Splits at whitespace after lowercasing, to suit the lowercased searchableText. A search of
    // nothing but spaces yields no terms.
    std::vector<std::string> terms;
    std::istringstream words(lowercase(search));
    for (std::string word; words >> word;)
        terms.push_back(word);
    return terms;
}

} // namespace

std::shared_ptr<const PostCatalog> PostCatalog::load(const std::filesystem::path& dataFolder,
    const StartMoment& start, std::string& error)
{
    std::filesystem::path file = dataFolder / "posts.json";
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    // With exceptions off, a syntax error comes back as a discarded value, which the next test
    // turns into an error message.
    json document = json::parse(stream, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded() || !document.is_object() || !document.contains("posts")
        || !document["posts"].is_array()) {
        error = file.string() + " is not a JSON object with a \"posts\" array";
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it. The catalog is changeable
    // only here and becomes const on return.
    std::shared_ptr<PostCatalog> catalog(new PostCatalog());
    catalog->readPosts(document, start);
    return catalog;
}

void PostCatalog::readPosts(const json& document, const StartMoment& start)
{
    std::map<std::string, Category> categories;
    if (auto found = document.find("categories"); found != document.end() && found->is_array()) {
        for (const json& entry : *found) {
            // Each lookup runs only if the one before it succeeded, so testing the last pointer
            // covers all three.
            const std::string* slug = entry.is_object() ? stringMember(entry, "slug") : nullptr;
            const std::string* name = slug ? stringMember(entry, "name") : nullptr;
            const std::string* categoryID = name ? stringMember(entry, "cat_id") : nullptr;
            if (!categoryID) {
                _warnings.push_back("category without string slug, name and cat_id skipped");
                continue;
            }
            // A slug that occurs twice keeps its later entry; the authors below follow the same
            // rule with their IDs.
            categories[*slug] = Category { *categoryID, *slug, *name };
        }
    }
    std::map<std::string, std::string> authors;
    if (auto found = document.find("authors"); found != document.end() && found->is_array()) {
        for (const json& entry : *found) {
            const std::string* authorID = entry.is_object() ? stringMember(entry, "author_id") : nullptr;
            const std::string* name = authorID ? stringMember(entry, "name") : nullptr;
            if (!name) {
                _warnings.push_back("author without string author_id and name skipped");
                continue;
            }
            authors[*authorID] = *name;
        }
    }

    // Keeps the sort keys beside the post, since the post itself holds its date only as finished
    // text.
    struct Dated {
        Post post;
        int daysBack;
        std::chrono::seconds time;
        size_t index;
    };
    std::vector<Dated> dated;
    // operator[] on a const object requires the key to exist; load() has checked that "posts" is
    // there and is an array.
    const json& posts = document["posts"];
    for (size_t index = 0; index < posts.size(); ++index) {
        const json& entry = posts[index];
        std::string where = "post " + std::to_string(index);
        if (!entry.is_object()) {
            _warnings.push_back(where + " is not an object, skipped");
            continue;
        }
        const std::string* postID = stringMember(entry, "post_id");
        const std::string* title = stringMember(entry, "title");
        const std::string* timeText = stringMember(entry, "time");
        auto day = entry.find("day");
        std::optional<std::chrono::seconds> time = timeText ? timeOfDay(*timeText) : std::nullopt;
        // The parser stores only integers without a minus sign as unsigned, so a day of -1 or 1.5
        // is refused along with a missing one.
        if (!postID || !title || !time || day == entry.end() || !day->is_number_unsigned()
            || day->get<unsigned>() > 3650) {
            _warnings.push_back(where + " lacks a string post_id and title, a day and a time HH:MM:SS, skipped");
            continue;
        }
        Post post;
        post.postID = *postID;
        post.title = *title;
        // From here on, an optional member of the wrong type counts as absent and brings no
        // warning.
        if (const std::string* excerpt = stringMember(entry, "excerpt"))
            post.excerpt = *excerpt;
        if (const std::string* description = stringMember(entry, "description"))
            post.description = *description;
        if (const std::string* content = stringMember(entry, "content"))
            post.content = *content;
        if (auto sticky = entry.find("sticky"); sticky != entry.end() && sticky->is_boolean())
            post.sticky = sticky->get<bool>();
        if (auto comments = entry.find("comments"); comments != entry.end() && comments->is_number_unsigned())
            post.commentsCount = comments->get<unsigned>();
        if (const std::string* picture = stringMember(entry, "image")) {
            if (isPictureName(*picture))
                post.picture = *picture;
            else
                _warnings.push_back(where + " (" + post.postID + ") names a picture that is no plain file name, left out");
        }

        const std::string* authorID = stringMember(entry, "author");
        // The end iterator stands for both a missing and an unknown author, so one test handles
        // the two cases. A post without a known author is dropped, whereas an unknown category
        // costs the post only that category.
        auto author = authorID ? authors.find(*authorID) : authors.end();
        if (author == authors.end()) {
            _warnings.push_back(where + " (" + post.postID + ") names no known author, skipped");
            continue;
        }
        post.authorID = author->first;
        post.authorName = author->second;

        if (auto slugs = entry.find("categories"); slugs != entry.end() && slugs->is_array()) {
            for (const json& slug : *slugs) {
                auto category = slug.is_string() ? categories.find(slug.get<std::string>()) : categories.end();
                if (category == categories.end())
                    _warnings.push_back(where + " (" + post.postID + ") names an unknown category, left out");
                else
                    post.categories.push_back(category->second);
            }
        }

        // Today's posts are spread over the part of the day that has passed, keeping their
        // order, so that none of them lies in the future of the reader's clock.
        int daysBack = day->get<int>();
        std::chrono::seconds shown = *time;
        // Scales the time by the share of the day that has passed. With a start at 12:00:00, a
        // post of 18:00:00 is shown at 64800 * 43200 / 86400 = 32400 seconds, or 09:00:00.
        if (daysBack == 0)
            shown = std::chrono::seconds(time->count() * start.timeOfDay.count() / 86400);
        post.date = start.localText(daysBack, shown);
        // The separators contain whitespace, which no search term does, so a term cannot match
        // across the end of the title and the start of the excerpt.
        post.searchableText = lowercase(post.title + " \n " + post.excerpt + " \n " + textOfHTML(post.content));
        // Stores the time as written in the file, not the scaled one: scaling can round two of
        // today's posts to the same second, and their order would then be lost.
        dated.push_back(Dated { std::move(post), daysBack, *time, index });
    }

    std::stable_sort(dated.begin(), dated.end(), [](const Dated& a, const Dated& b) {
        if (a.post.sticky != b.post.sticky)
            return a.post.sticky;
        if (a.daysBack != b.daysBack)
            return a.daysBack < b.daysBack;
        if (a.time != b.time)
            return a.time > b.time;
        // For equal day and time, the post further down in the file counts as the newer one.
        // Indexes differ, so no two posts compare equal.
        return a.index > b.index;
    });
    for (Dated& entry : dated)
        _posts.push_back(std::move(entry.post));
}

bool PostCatalog::matches(const Post& post, const PostQuery& query) const
{
    if (query.category) {
        bool inCategory = std::any_of(post.categories.begin(), post.categories.end(),
            [&](const Category& category) { return category.slug == *query.category; });
        if (!inCategory)
            return false;
    }
    if (query.search) {
        // Every term must occur, in any order and also inside longer words: "art" finds "party".
        // Without terms, the loop lets each post through.
        for (const std::string& term : searchTerms(*query.search)) {
            if (post.searchableText.find(term) == std::string::npos)
                return false;
        }
    }
    return true;
}

nlohmann::ordered_json PostCatalog::reply(const PostQuery& query, const std::string& siteAddress) const
{
    nlohmann::ordered_json page = nlohmann::ordered_json::array();
    size_t count = 0;
    for (const Post& post : _posts) {
        if (!matches(post, query))
            continue;
        // Subtracting after the first test cannot underflow, and unlike offset + limit it cannot
        // overflow for a huge limit. Offset 10 with limit 5 takes the matches numbered 10 to 14,
        // counted from 0.
        if (count >= query.offset && count - query.offset < query.limit)
            page.push_back(postReply(post, siteAddress));
        // Counts matches outside the page too, so "post-count" is the total for the query and not
        // the length of "posts".
        ++count;
    }
    nlohmann::ordered_json reply;
    reply["post-count"] = count;
    reply["posts"] = std::move(page);
    return reply;
}

namespace {

std::string escapedHTML(const std::string& text)
{
    std::string escaped;
    // One pass over the input, so the "&" of an entity just written is not escaped again: "a < b"
    // becomes "a &lt; b".
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

} // namespace

std::optional<std::string> PostCatalog::pageHTML(const std::string& postID, const std::string& siteAddress) const
{
    // Should two posts share an ID, the one earlier in listing order is shown.
    const auto post = std::find_if(_posts.begin(), _posts.end(), [&](const Post& entry) { return entry.postID == postID; });
    if (post == _posts.end())
        return std::nullopt;
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>" + escapedHTML(post->title) + "</title>"
                       "<style>body { font-family: Helvetica, Arial, sans-serif; margin: 12px; color: #222; }"
                       " h1 { font-size: 22px; } .meta { color: #888; font-size: 12px; }"
                       " img { width: 100%; }</style></head><body>"
                       "<h1>" + escapedHTML(post->title) + "</h1>"
                       "<p class=\"meta\">" + escapedHTML(post->authorName) + " &middot; " + escapedHTML(post->date) + "</p>";
    if (post->picture)
        page += "<p><img src=\"" + siteAddress + uploadsPath + *post->picture + bigThumbSuffix + "\" alt=\"\"></p>";
    // The content is HTML already and goes in as it is; escaping it like the title would show its
    // tags as text.
    page += post->content + "<p><a href=\"" + siteAddress + "/\">Home</a></p></body></html>\n";
    return page;
}

nlohmann::ordered_json PostCatalog::postReply(const Post& post, const std::string& siteAddress) const
{
    nlohmann::ordered_json reply;
    reply["post_id"] = post.postID;
    reply["title"] = post.title;
    reply["date"] = post.date;
    reply["sticky"] = post.sticky;
    reply["permalink"] = siteAddress + "/?p=" + post.postID;
    reply["comments-count"] = post.commentsCount;
    reply["author"] = { { "author_id", post.authorID }, { "name", post.authorName } };
    // The key is present even without a description, with JSON null as its value. An excerpt that
    // is missing from the file appears as an empty string instead.
    reply["post_description"] = post.description ? nlohmann::ordered_json(*post.description) : nullptr;
    reply["excerpt"] = post.excerpt;
    reply["content"] = post.content;
    nlohmann::ordered_json images = nlohmann::ordered_json::array();
    if (post.picture) {
        std::string base = siteAddress + uploadsPath + *post.picture;
        // "full" is a plain string, while the two thumbnails are objects with a "url" member. A
        // post without a picture gets an empty array.
        images.push_back({
            { "full", base + fullSuffix },
            { "thumb", { { "url", base + thumbSuffix } } },
            { "big-thumb", { { "url", base + bigThumbSuffix } } },
        });
    }
    reply["images"] = std::move(images);
    reply["videos"] = nlohmann::ordered_json::array();
    nlohmann::ordered_json categories = nlohmann::ordered_json::array();
    for (const Category& category : post.categories)
        categories.push_back({ { "cat_id", category.categoryID }, { "name", category.name }, { "slug", category.slug } });
    reply["categories"] = std::move(categories);
    return reply;
}

// A picture named "house" yields house.png, house-150x150.png and house-640x440.png. Names follow
// listing order, and a picture used by two posts appears twice.
std::vector<std::string> PostCatalog::pictureFiles() const
{
    std::vector<std::string> files;
    for (const Post& post : _posts) {
        if (!post.picture)
            continue;
        for (const char* suffix : { fullSuffix, thumbSuffix, bigThumbSuffix })
            files.push_back(*post.picture + suffix);
    }
    return files;
}

bool PostCatalog::hasPost(const std::string& postID) const
{
    return std::any_of(_posts.begin(), _posts.end(), [&](const Post& post) { return post.postID == postID; });
}

} // namespace demosite
