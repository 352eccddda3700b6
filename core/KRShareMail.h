#pragma once

#include <optional>
#include <string>

class Article;

// The HTML body of the mail that shares an article: the article's title linked to its page,
// a line linked to the application's store page, the article's description in grey and its
// main picture. Titles and descriptions are the site's HTML text: their references are
// decoded once and the text escaped again (KRSiteText), so "Sci &#038; neve" reads
// "Sci & neve". Addresses and the configured store-link text are escaped as they stand.
// None can end an attribute or add markup to the mail. Pure; any thread.
class KRShareMail {
public:
    struct Content {
        std::optional<std::string> title;
        std::optional<std::string> url;
        std::optional<std::string> appStoreLink;
        std::optional<std::string> appStoreLinkDescription;
        std::optional<std::string> desc;
        std::optional<std::string> mainImageURL;
    };

    // The article's values and the configured store link ("AppStoreLink", "AppStoreLinkDesc").
    static Content contentForArticle(const Article& article);

    // "<HTML>" (left open, as mail composers take it), then the linked title as <h3>, the
    // store link as <h5>, the description in a grey <div> and the picture as <img>. A
    // missing title or article address is written empty. Without a store link its line is
    // left out; without its text the link shows its own address. An empty or missing
    // description or picture address leaves its element out.
    static std::string HTMLBody(const Content& content);
};
